// The table of bindings against what else says which button and key do what: the button
// reader's own table, pressed button by button, and the controls tables of the README and
// of the bundle's README (scripts/bundle), wherever in them each table sits; and the table
// of environment variables against the README's.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/usage.h"
#include "controls/bindings.h"
#include "events/event_records.h"
#include "tests/unit/simulated_handheld.h"
#include "viewer/translate_event.h"

namespace {

const std::uint32_t shiftBit = 1u << 7;

using KeyPair = std::pair<int, int>;  // the key a button gives alone, and with the shift held

// The key the viewer receives for a scancode the button reader sent.
int Received(int scancode)
{
    return ViewerKey(MakeKeyRecord(SDL_KEYDOWN, scancode).key.keysym);
}

struct ButtonReader : SimulatedHandheld {
    // The key records one poll pushed, as scancodes, the key downs alone.
    std::vector<int> Poll(std::uint32_t held)
    {
        HoldButtons(held);
        WIZ_PollInput();
        std::vector<int> down;
        for (const SDL_Event& e : TakeQueuedEvents())
            if (e.type == SDL_KEYDOWN)
                down.push_back(e.key.keysym.scancode);
        return down;
    }
    // The key the viewer receives from one button under the shift's state, or 0 for none.
    int KeyOf(int bit, bool shifted)
    {
        const std::uint32_t base = shifted ? shiftBit : 0;
        Poll(base);
        const std::vector<int> down = Poll(base | (1u << bit));
        Poll(0);
        EXPECT_LE(down.size(), 1u) << "bit " << bit;
        return down.empty() ? 0 : Received(down[0]);
    }
};

TEST_F(ButtonReader, SendsTheKeysOfTheTableOfBindings)
{
    buttonState = 0;
    std::vector<KeyPair> sent;
    for (int bit = 0; bit < 32; ++bit) {
        if ((1u << bit) == shiftBit)
            continue;
        const KeyPair keys(KeyOf(bit, false), KeyOf(bit, true));
        EXPECT_EQ(keys.first == 0, keys.second == 0) << "bit " << bit << " sends a key under one mapping only";
        if (keys.first)
            sent.push_back(keys);
    }
    // Each button of the table: its keys alone beside its keys shifted, one pair a bit.
    std::map<std::string, std::vector<int>> alone, shifted;
    for (int i = 0; i < bindingCount; ++i) {
        const Binding& binding = bindings[i];
        if (!*binding.button)
            continue;
        for (const int key : binding.keys) {
            if (!key)
                break;
            if (binding.shift != SHIFTED)
                alone[binding.button].push_back(key);
            if (binding.shift != UNSHIFTED)
                shifted[binding.button].push_back(key);
        }
    }
    std::vector<KeyPair> table;
    for (const auto& [button, keys] : alone) {
        ASSERT_EQ(keys.size(), shifted[button].size()) << button << ": keys alone and shifted differ in number";
        for (size_t i = 0; i < keys.size(); ++i)
            table.emplace_back(keys[i], shifted[button][i]);
    }
    EXPECT_EQ(alone.size(), shifted.size()) << "a button with shifted keys and none alone";
    std::sort(sent.begin(), sent.end());
    std::sort(table.begin(), table.end());
    EXPECT_EQ(sent, table) << "the keys the button reader's buttons give (alone, shifted) are not the table's";
}

// The frame loop ends on Escape's scancode, as the handheld's first program did; the table's
// quit is that key.
TEST(Bindings, QuitIsTheKeyTheFrameLoopEndsOn)
{
    EXPECT_EQ(FirstKey(ACTION_QUIT), Received(SDL_SCANCODE_ESCAPE));
}

// A key is given one action, and every key a row gives has a name (--help and the documents
// show it).
TEST(Bindings, EachKeyOneActionAndANameForEach)
{
    std::map<int, std::set<Action>> actions;
    for (int i = 0; i < bindingCount; ++i)
        for (int j = 0; j < MOST_KEYS_IN_BINDING && bindings[i].keys[j]; ++j) {
            actions[bindings[i].keys[j]].insert(bindings[i].action);
            EXPECT_FALSE(KeyName(bindings[i].keys[j]).empty()) << "row " << i + 1 << ", key " << j + 1;
        }
    for (const auto& [key, those] : actions)
        EXPECT_EQ(those.size(), 1u) << KeyName(key) << " is given " << those.size() << " actions";
}

// The cells of a markdown table's line, trimmed; none for a line that is no row.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    if (line.empty() || line[0] != '|')
        return cells;
    std::stringstream in(line.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|')) {
        const size_t first = cell.find_first_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    }
    return cells;
}

std::string Row(const std::vector<std::string>& cells)
{
    std::string row = "|";
    for (const std::string& cell : cells)
        row += " " + cell + " |";
    return row;
}

// The rows of the first table under the header of those cells, each as its cells trimmed.
std::vector<std::string> TableRows(const std::string& path, const std::vector<std::string>& header)
{
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::vector<std::string> rows;
    std::string line;
    bool inside = false;
    while (std::getline(file, line)) {
        const std::vector<std::string> cells = Cells(line);
        if (!inside) {
            inside = cells == header;
            continue;
        }
        if (cells.empty())
            break;
        if (std::all_of(cells.begin(), cells.end(), [](const std::string& cell) {
                return cell.find("---") != std::string::npos && cell.find_first_not_of("-:") == std::string::npos;
            }))
            continue;  // the line under the header
        rows.push_back(Row(cells));
    }
    EXPECT_FALSE(rows.empty()) << path << " has no rows under a " << Row(header) << " header";
    return rows;
}

// A document's table against the rows it should hold. On a difference, the table the
// document should hold, to paste in place of its own.
void ExpectTable(const std::string& document, const std::vector<std::string>& header,
                 const std::vector<std::string>& expected)
{
    const std::vector<std::string> written = TableRows(std::string(WIZVIEW_SOURCE_DIR) + "/" + document, header);
    if (written.empty() || written == expected)
        return;
    size_t row = 0;
    while (row < written.size() && row < expected.size() && written[row] == expected[row])
        ++row;
    std::string table = Row(header) + "\n";
    for (size_t i = 0; i < header.size(); ++i)
        table += "|---";
    table += "|\n";
    for (const std::string& line : expected)
        table += line + "\n";
    ADD_FAILURE() << document << ": the table under " << Row(header) << " differs from row " << row + 1 << " ("
                  << (row < written.size() ? written[row] : "no row") << " where the program has "
                  << (row < expected.size() ? expected[row] : "no row") << "). It should read:\n"
                  << table;
}

TEST(Bindings, TheDocumentsControlsTablesAreTheTable)
{
    struct Document {
        const char* path;
        bool buttonsOnly;  // the handheld's copy leaves out the keys no button sends
    };
    for (const Document& document : {Document{"README.md", false}, Document{"scripts/bundle", true}}) {
        std::vector<std::string> expected;
        for (int i = 0; i < bindingCount; ++i)
            if (!document.buttonsOnly || *bindings[i].button)
                expected.push_back(Row({BindingButton(bindings[i]), BindingKeys(bindings[i]), ActionName(bindings[i].action)}));
        ExpectTable(document.path, {"button", "key", "action"}, expected);
    }
}

TEST(Environment, TheReadmesTableIsTheHelpsTable)
{
    std::vector<std::string> expected;
    for (int i = 0; i < environmentVariableCount; ++i)
        expected.push_back(Row({std::string("`") + environmentVariables[i].name + "`", environmentVariables[i].effect}));
    ExpectTable("README.md", {"variable", "effect"}, expected);
}

}  // namespace
