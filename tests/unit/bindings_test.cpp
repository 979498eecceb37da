// The table of bindings against what else says which button and key do what: the button
// reader's own table, pressed button by button, and the controls tables of the README and
// of the bundle's README (scripts/bundle), wherever in them each table sits.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "controls/bindings.h"
#include "tests/unit/simulated_handheld.h"

namespace {

const std::uint32_t shiftBit = 1u << 7;

using KeyPair = std::pair<int, int>;  // the key a button sends alone, and with the shift held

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
    // The key one button sends under the shift's state, or 0 for none.
    int KeyOf(int bit, bool shifted)
    {
        const std::uint32_t base = shifted ? shiftBit : 0;
        Poll(base);
        const std::vector<int> down = Poll(base | (1u << bit));
        Poll(0);
        EXPECT_LE(down.size(), 1u) << "bit " << bit;
        return down.empty() ? 0 : down[0];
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
        for (const SDL_Scancode key : binding.keys) {
            if (key == SDL_SCANCODE_UNKNOWN)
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
    EXPECT_EQ(sent, table) << "the button reader's keys (alone, shifted) are not the table's";
}

// The rows of the first table under a "| button | key | action |" header, each as its
// cells trimmed and joined by " | ".
std::vector<std::string> ControlsRows(const std::string& path)
{
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::vector<std::string> rows;
    std::string line;
    bool inside = false;
    while (std::getline(file, line)) {
        std::vector<std::string> cells;
        if (!line.empty() && line[0] == '|') {
            std::stringstream in(line.substr(1));
            std::string cell;
            while (std::getline(in, cell, '|')) {
                const size_t first = cell.find_first_not_of(' ');
                cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
            }
        }
        if (!inside) {
            inside = cells == std::vector<std::string>{"button", "key", "action"};
            continue;
        }
        if (cells.empty())
            break;
        if (std::all_of(cells.begin(), cells.end(), [](const std::string& cell) {
                return cell.find("---") != std::string::npos && cell.find_first_not_of("-:") == std::string::npos;
            }))
            continue;  // the line under the header
        std::string row = cells[0];
        for (size_t i = 1; i < cells.size(); ++i)
            row += " | " + cells[i];
        rows.push_back(row);
    }
    EXPECT_FALSE(rows.empty()) << path << " has no rows under a | button | key | action | header";
    return rows;
}

std::vector<std::string> TableRows(bool buttonsOnly)
{
    std::vector<std::string> rows;
    for (int i = 0; i < bindingCount; ++i)
        if (!buttonsOnly || *bindings[i].button)
            rows.push_back(BindingButton(bindings[i]) + " | " + bindings[i].key + " | " + BindingAction(bindings[i]));
    return rows;
}

TEST(Bindings, TheDocumentsControlsTablesAreTheTable)
{
    struct Document {
        const char* path;
        bool buttonsOnly;  // the handheld's copy leaves out the keys no button sends
    };
    for (const Document& document : {Document{"README.md", false}, Document{"scripts/bundle", true}}) {
        SCOPED_TRACE(document.path);
        const std::vector<std::string> written = ControlsRows(std::string(WIZVIEW_SOURCE_DIR) + "/" + document.path);
        const std::vector<std::string> expected = TableRows(document.buttonsOnly);
        if (written.empty())
            continue;  // said once, above
        for (size_t i = 0; i < std::max(written.size(), expected.size()); ++i)
            EXPECT_EQ(i < written.size() ? written[i] : "(no row)", i < expected.size() ? expected[i] : "(no row)")
                << "row " << i + 1;
    }
}

}  // namespace
