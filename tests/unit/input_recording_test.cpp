// The recording file: what is written, byte for byte, what a replay reads back, the files
// a replay refuses, and recordings that cannot be written.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events/event_records.h"
#include "events/input_file_format.h"
#include "events/input_recording.h"
#include "tests/support/standard_error.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A file-size limit for as long as it lives, its signal ignored: a write past it fails with
// EFBIG, as one on a full disk fails with ENOSPC.
struct FileSizeLimit {
    // The signal is set to ignored before the limit drops. In the other order a write past the
    // limit in between would raise SIGXFSZ, whose default action ends the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &before);
        rlimit limited = previous;
        // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged
        // process may raise the soft one again in the destructor.
        limited.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    // Undoes the constructor in reverse: the limit goes back first, and only then the signal's
    // action, so the default action never meets the lowered limit.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        sigaction(SIGXFSZ, &before, nullptr);
    }
    rlimit previous;
    struct sigaction before;
};

// Gives each test a folder of its own. Recording and replay are started by path and return no
// handle, so they are state of the whole process, which one test would otherwise pass on to the
// next.
struct RecordingFiles : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/wizview-recording.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test early with its recording or replay still going, so both
        // are stopped here, before their files are removed. Tests that stopped their recording
        // themselves come through here too, so stopping twice must do no harm.
        StopRecording();
        StopReplay();
        ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
    }
    std::string Path(const char* name) const { return folder + "/" + name; }
};

// A file that cannot be opened reads as no bytes, so a comparison with the expected bytes fails
// instead of the helper throwing.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates, because the bad-file cases reuse one path: a short case must not keep the tail of a
// longer one before it.
void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The size comes from sizeof, which is right because the array holds 16 bytes and no terminating
// zero. The offsets in the tests below count on those 16.
Bytes Header()
{
    return Bytes(inputFileHeader, inputFileHeader + sizeof inputFileHeader);
}

// Takes plain unsigned values, so that a character such as 'F' and a number can stand in one list.
// Each is cut to its low byte.
void Append(Bytes& to, std::initializer_list<unsigned> bytes)
{
    for (unsigned b : bytes)
        to.push_back(static_cast<unsigned char>(b));
}

// Puts the lowest byte first by shifting, so the host's byte order plays no part. For example,
// 1000 in 8 bytes becomes E8 03 and six zeros.
void AppendLE(Bytes& to, unsigned long long value, int size)
{
    for (int i = 0; i < size; ++i)
        to.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A frame head: the mark, flags, record count and time.
void AppendFrame(Bytes& to, unsigned flags, unsigned count, unsigned long long microseconds)
{
    // The head comes to 1 + 1 + 2 + 8 = 12 bytes. With two bytes for the count, a frame can
    // announce at most 65535 records.
    Append(to, {'F', flags});
    AppendLE(to, count, 2);
    AppendLE(to, microseconds, 8);
}

// A record: its kind, three zero bytes, four 32-bit values.
void AppendRecord(Bytes& to, unsigned kind, long a = 0, long b = 0, long c = 0, long d = 0, unsigned pad = 0)
{
    // With the values that follow, a record takes 4 + 16 = 20 bytes. The pad argument goes into
    // the first of the three zero bytes, so that a test can break the rule that they are zero.
    Append(to, {kind, pad, 0, 0});
    // Negative values go out in two's complement: -3 becomes 0xFFFFFFFD, written as FD FF FF FF.
    for (long v : {a, b, c, d})
        AppendLE(to, static_cast<unsigned long long>(static_cast<unsigned int>(v)), 4);
}

// The event starts zeroed, so the fields not set here compare equal between a record and its
// replay.
SDL_Event WindowEvent(Uint8 which, int data1 = 0, int data2 = 0)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// Builds the expected file by hand from the helpers above, then replays the same file, so that
// writer and reader are each held to the format and not merely to each other.
TEST_F(RecordingFiles, TheBytesOfARecordingAreTheDocumentedOnes)
{
    const std::string path = Path("session");
    ASSERT_TRUE(StartRecording(path.c_str()));
    SDL_Event key = MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_KP_8);
    RecordInput(key);
    // A negative value and one past 16 bits show that all 32 bits of a value are kept, sign
    // included.
    RecordInput(MakeMouseMotionRecord(-3, 70000, -1, 2));
    // The time is wider than 32 bits and its bytes all differ, so a swapped order or a cut shows
    // up. It must be written as 05 04 03 02 01 00 00 00.
    RecordFrame(0x0102030405ull, true);
    RecordFrame(0x0102030406ull, false);  // drew nothing, took nothing: left out
    RecordFrame(0x0102030407ull, true);
    // The mark belongs to the frame that the next RecordFrame closes, and is used up by it. It is
    // therefore set again before the last frame.
    RecordModelTaken();
    RecordFrame(0x0102030408ull, false);  // took the next model, drew nothing
    RecordModelTaken();
    RecordFrame(0x0102030409ull, true);
    StopRecording();

    Bytes expected = Header();
    // In the flags, 1 stands for drawn and 2 for the model taken, so a frame with both has 3. The
    // two records were given before the first RecordFrame and so belong to that frame.
    AppendFrame(expected, 1, 2, 0x0102030405ull);
    AppendRecord(expected, 1, SDL_SCANCODE_KP_8, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_KP_8), 0);
    AppendRecord(expected, 3, -3, 70000, -1, 2);
    AppendFrame(expected, 1, 0, 0x0102030407ull);
    AppendFrame(expected, 2, 0, 0x0102030408ull);
    AppendFrame(expected, 3, 0, 0x0102030409ull);
    EXPECT_EQ(ReadAll(path), expected);

    // Read back, frame by frame.
    ASSERT_TRUE(StartReplay(path.c_str()));
    // Four frames for five calls of RecordFrame, since the one that drew and took nothing is not
    // in the file.
    const struct {
        bool drawn, modelTaken;
    } frames[] = {{true, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& recorded : frames) {
        InputFrame frame;
        ASSERT_TRUE(NextReplayedFrame(frame));
        EXPECT_EQ(frame.drawn, recorded.drawn);
        EXPECT_EQ(frame.modelTaken, recorded.modelTaken);
    }
    // The replay counts as finished as soon as the last frame is handed out, with no further call
    // needed to find the end.
    EXPECT_TRUE(ReplayFinished());
    // The expected bytes above were built from the same constant, so a change to it would pass
    // unseen there. The literal text here pins it.
    EXPECT_EQ(std::string(inputFileHeader, sizeof inputFileHeader), "wizview input 1\n");
}

// Sends one event of each kind in the table through a recording and back, with events that must be
// dropped mixed in, and checks both the bytes and the fields.
TEST_F(RecordingFiles, EveryKindComesBackAsRecorded)
{
    SDL_Event keyUp = MakeKeyRecord(SDL_KEYUP, SDL_SCANCODE_A);
    // The symbol is set apart from the scancode, so that a writer deriving one from the other, or
    // swapping them, is caught.
    keyUp.key.keysym.sym = 'a';
    keyUp.key.keysym.mod = KMOD_LSHIFT | KMOD_CAPS;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.x = -1;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_Event right = MakeMouseButtonRecord(SDL_MOUSEBUTTONDOWN, 5, 6);
    // The helper makes a left-button record, as the expected bytes of the release below show.
    // Another button here proves that the number itself is recorded.
    right.button.button = SDL_BUTTON_RIGHT;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // In the order of their kind numbers, 1 to 9, which the expected records below follow.
    const std::vector<SDL_Event> kept = {
        MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), keyUp, MakeMouseMotionRecord(1, 2, 3, 4), right,
        MakeMouseButtonRecord(SDL_MOUSEBUTTONUP, 7, 8), wheel, WindowEvent(SDL_WINDOWEVENT_RESIZED, 640, 480),
        WindowEvent(SDL_WINDOWEVENT_CLOSE), quit,
    };
    // Records no consumer acts on are not kept.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // A resize comes as both RESIZED and SIZE_CHANGED, and only RESIZED is kept. Keeping both
    // would replay one resize twice.
    const std::vector<SDL_Event> dropped = {text, WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480),
                                            WindowEvent(SDL_WINDOWEVENT_MOVED, 10, 10)};

    const std::string path = Path("kinds");
    ASSERT_TRUE(StartRecording(path.c_str()));
    for (const SDL_Event& e : dropped)
        RecordInput(e);
    RecordFrame(10, false);  // only dropped records: left out
    // A dropped record follows each kept one, to show that it neither counts towards the frame's
    // records nor disturbs their order.
    for (const SDL_Event& e : kept) {
        RecordInput(e);
        RecordInput(dropped[0]);
    }
    // This frame drew nothing, yet it is written, because it holds records. Its flags are 0.
    RecordFrame(20, false);
    // Written with time 20 and not 15, since a replay refuses a file in which time goes back.
    RecordFrame(15, true);  // a clock that went back: the frame keeps the time before it
    StopRecording();

    // Each kind's bytes are docs/replay.md's.
    Bytes expected = Header();
    AppendFrame(expected, 0, static_cast<unsigned>(kept.size()), 20);
    AppendRecord(expected, 1, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_ESCAPE), 0);
    AppendRecord(expected, 2, SDL_SCANCODE_A, 'a', KMOD_LSHIFT | KMOD_CAPS);
    AppendRecord(expected, 3, 1, 2, 3, 4);
    AppendRecord(expected, 4, 5, 6, SDL_BUTTON_RIGHT);
    AppendRecord(expected, 5, 7, 8, SDL_BUTTON_LEFT);
    AppendRecord(expected, 6, -1, 2, SDL_MOUSEWHEEL_FLIPPED);
    AppendRecord(expected, 7, 640, 480);
    // A close and a quit carry no values: all four are written as zero, and the bad-file cases
    // below show that anything else is refused.
    AppendRecord(expected, 8);
    AppendRecord(expected, 9);
    AppendFrame(expected, 1, 0, 20);
    EXPECT_EQ(ReadAll(path), expected);

    ASSERT_TRUE(StartReplay(path.c_str()));
    ASSERT_TRUE(Replaying());
    InputFrame frame;
    ASSERT_TRUE(NextReplayedFrame(frame));
    EXPECT_EQ(frame.microseconds, 20u);
    EXPECT_FALSE(frame.drawn);
    // An ASSERT, because the loop below indexes the replayed records by the number of those kept.
    ASSERT_EQ(frame.records.size(), kept.size());
    std::set<const input_file::RecordKind*> kinds;  // the table's kinds the session holds
    for (size_t i = 0; i < kept.size(); ++i) {
        const SDL_Event &got = frame.records[i], &want = kept[i];
        SCOPED_TRACE(i);
        const input_file::RecordKind* kind = input_file::KindOfEvent(want);
        // An ASSERT, because the fields to compare are looked up through this pointer.
        ASSERT_NE(kind, nullptr);
        kinds.insert(kind);
        EXPECT_EQ(input_file::KindOfEvent(got), kind);
        EXPECT_EQ(got.type, want.type);
        // Compares just the fields that the table names for the kind. Whole events would also
        // differ in what a recording does not store.
        std::vector<input_file::EventField> fields = {kind->state.field};  // pressed or released, and the values
        for (size_t v = 0; v < input_file::valuesInRecord; ++v)
            fields.push_back(kind->values[v].field);
        for (const input_file::EventField& field : fields)
            EXPECT_EQ(input_file::EventValue(got, field), input_file::EventValue(want, field))
                << "the field at byte " << field.offset;
    }
    // Each entry of the table must have been met once, so a kind added there fails this test until
    // an event of it is added above.
    EXPECT_EQ(kinds.size(), input_file::recordKindCount) << "a kind of record the test leaves out";
    EXPECT_FALSE(ReplayFinished());
    ASSERT_TRUE(NextReplayedFrame(frame));
    EXPECT_EQ(frame.microseconds, 20u);
    EXPECT_TRUE(frame.drawn);
    EXPECT_TRUE(frame.records.empty());
    EXPECT_TRUE(ReplayFinished());
    // Asking past the end gives false without counting as a failure. ReplayFailed is what tells a
    // normal end from a broken file.
    EXPECT_FALSE(NextReplayedFrame(frame));
    EXPECT_FALSE(ReplayFailed());
}

TEST_F(RecordingFiles, AFrameOfMoreRecordsThanOneHoldsIsSplitInOrder)
{
    const std::string path = Path("burst");
    ASSERT_TRUE(StartRecording(path.c_str()));
    // A frame's count has 16 bits, so these 65538 records need two frames: 65535 in the first and
    // 3 in the second.
    const int total = 0xFFFF + 3;
    // Each record carries its own index as x, which makes a lost or reordered record visible after
    // the split.
    for (int i = 0; i < total; ++i)
        RecordInput(MakeMouseMotionRecord(i, 0, 1, 0));
    RecordFrame(7, true);
    StopRecording();

    ASSERT_TRUE(StartReplay(path.c_str()));
    InputFrame first, second;
    ASSERT_TRUE(NextReplayedFrame(first));
    ASSERT_TRUE(NextReplayedFrame(second));
    EXPECT_TRUE(ReplayFinished());
    EXPECT_EQ(first.records.size(), 0xFFFFu);
    // Only the last part carries the drawn flag, so the split frame is drawn once, after all its
    // input. Both parts keep the same time, which is allowed because time may stand still between
    // frames.
    EXPECT_FALSE(first.drawn);
    ASSERT_EQ(second.records.size(), 3u);
    EXPECT_TRUE(second.drawn);
    EXPECT_EQ(first.microseconds, 7u);
    EXPECT_EQ(second.microseconds, 7u);
    // Checks both sides of the split: the last record of the first part has x 65534, and the last
    // of the second has 65537.
    EXPECT_EQ(first.records[0xFFFE].motion.x, 0xFFFE);
    EXPECT_EQ(second.records[2].motion.x, total - 1);
}

// The expected words are searched for inside the line, so a case may give just the part that
// matters to it.
struct BadFile {
    const char* what;
    Bytes bytes;
    const char* said;  // what the line says after "Can't replay FILE: "
};

// The parts are plain function pointers. A lambda without captures or an instance of FrameOf
// converts to one, but a lambda that captures does not.
Bytes With(std::initializer_list<void (*)(Bytes&)> parts)
{
    Bytes b = Header();
    for (auto part : parts)
        part(b);
    return b;
}

// Takes 12 + 20 = 32 bytes, so after the 16-byte header a second frame begins at byte 48, the
// offset in the messages below. Its time, 1000, is what a later frame must not go below.
void GoodFrame(Bytes& b)
{
    AppendFrame(b, 1, 1, 1000);
    AppendRecord(b, 1, SDL_SCANCODE_KP_8, SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_KP_8));
}

// A frame of one record of KIND with the values given.
template <unsigned kind, long a, long b, long c, long d>
void FrameOf(Bytes& bytes)
{
    // The values are template parameters because With takes functions without state. Only the
    // record can be at fault here, since the frame's head is a good one.
    AppendFrame(bytes, 1, 1, 2000);
    AppendRecord(bytes, kind, a, b, c, d);
}

// StartReplay must check the whole file before it accepts it: in several cases the fault comes
// after a good frame, and still no replay begins.
TEST_F(RecordingFiles, ABadFileIsRefusedInOneLineAndNothingOfItReplayed)
{
    const std::string text = "GIF89a and more bytes than a header";
    Bytes header = Header();
    // Ten bytes do not reach the end of the format's 13-byte name, so this counts as another kind
    // of file, not as a recording cut short.
    Bytes cutHeader(header.begin(), header.begin() + 10);
    Bytes version2 = Header();
    // Byte 14 is the version's digit, after the name and a space, and byte 15 is the newline.
    version2[14] = '2';
    Bytes version10 = Header();
    version10[14] = '1';
    version10[15] = '0';
    // A second digit makes the header 17 bytes long, so the version has to be read up to the
    // newline and not as one character.
    version10.push_back('\n');
    // A file that begins with the format's name is taken for a recording: cut short, or with its
    // newline turned into a carriage return by a transfer in text mode.
    const Bytes nameAlone(header.begin(), header.begin() + 13), noNewline(header.begin(), header.begin() + 15);
    Bytes carriageReturn = With({GoodFrame});
    carriageReturn[15] = '\r';

    // The offsets follow from the sizes. A head cut after 3 bytes ends at 48 + 3 = 51, and a
    // second record cut after 5 ends at 48 + 12 + 20 + 5 = 85. The case without a mark has 12
    // bytes, a full head, so its fault is the mark and not the length. The first frame's first
    // record begins at 16 + 12 = 28.
    const std::vector<BadFile> cases = {
        {"empty", {}, "not a wizview input recording"},
        {"another format", Bytes(text.begin(), text.end()), "not a wizview input recording"},
        {"the header cut off", cutHeader, "not a wizview input recording"},
        {"version 2", version2, "it is of version \"2\" of the recording format; this wizview replays version 1"},
        {"version 10", version10, "it is of version \"10\" of the recording format"},
        {"the format's name alone", nameAlone, "cut off inside its header (the file ends at byte 13)"},
        {"cut before the header's newline", noNewline, "cut off inside its header (the file ends at byte 15)"},
        {"a carriage return for the newline", carriageReturn, "its header \"wizview input 1\" ends in 0x0d, not a newline"},
        {"cut inside a frame's head", With({GoodFrame, [](Bytes& b) { Append(b, {'F', 1, 0}); }}),
         "cut off inside frame 2 (the file ends at byte 51)"},
        {"cut inside a record", With({GoodFrame, [](Bytes& b) { AppendFrame(b, 1, 2, 2000); AppendRecord(b, 9); b.resize(b.size() + 5); }}),
         "cut off inside frame 2 (the file ends at byte 85, in record 2 of 2)"},
        {"no frame mark", With({GoodFrame, [](Bytes& b) { b.push_back('G'); b.resize(b.size() + 11); }}),
         "frame 2 (byte 48) does not begin with a frame's mark 'F'"},
        {"flags beyond drawn and the model taken", With({[](Bytes& b) { AppendFrame(b, 4, 0, 0); }}), "frame 1 (byte 16): its flags are 4 (0 to 3)"},
        {"time going back", With({GoodFrame, [](Bytes& b) { AppendFrame(b, 1, 0, 999); }}),
         "frame 2 (byte 48): its time 999 us comes before the frame ahead of it (1000 us)"},
        {"time past 2^53 us", With({[](Bytes& b) { AppendFrame(b, 1, 0, 1ull << 53); }}),
         "frame 1 (byte 16): its time is 9007199254740992 microseconds"},
        {"kind 0", With({FrameOf<0, 0, 0, 0, 0>}), "frame 1, record 1 (byte 28): a record's kind is 0 (1 to 9)"},
        {"kind 10", With({FrameOf<10, 0, 0, 0, 0>}), "a record's kind is 10 (1 to 9)"},
        {"padding not 0", With({[](Bytes& b) { AppendFrame(b, 1, 1, 0); AppendRecord(b, 9, 0, 0, 0, 0, 1); }}),
         "bytes 1 to 3 of a record are 65536, not 0"},
        {"scancode 512", With({FrameOf<1, 512, 0, 0, 0>}), "a key's scancode is 512 (0 to 511)"},
        {"scancode -1", With({FrameOf<2, -1, 0, 0, 0>}), "a key's scancode is -1 (0 to 511)"},
        {"negative key symbol", With({FrameOf<1, 4, -5, 0, 0>}), "a key's symbol is -5 (0 or more)"},
        {"modifiers past 16 bits", With({FrameOf<1, 4, 97, 0x10000, 0>}), "a key's modifiers are 65536 (0 to 65535)"},
        {"a key's fourth value", With({FrameOf<1, 4, 97, 0, 1>}), "value 4 of this kind of record is 1, not 0"},
        {"mouse button 0", With({FrameOf<4, 1, 1, 0, 0>}), "a mouse button's number is 0 (1 to 255)"},
        {"mouse button 256", With({FrameOf<5, 1, 1, 256, 0>}), "a mouse button's number is 256 (1 to 255)"},
        {"wheel direction 2", With({FrameOf<6, 0, 1, 2, 0>}), "a wheel's direction is 2 (0 or 1)"},
        // Scrolls whose flipped direction no int holds.
        {"wheel y of -2^31", With({FrameOf<6, 0, INT32_MIN, 1, 0>}),
         "a wheel's scroll is 0 by -2147483648 (-2147483647 to 2147483647 each)"},
        {"wheel x of -2^31", With({FrameOf<6, INT32_MIN, 0, 0, 0>}), "a wheel's scroll is -2147483648 by 0"},
        {"resize to width 0", With({FrameOf<7, 0, 240, 0, 0>}), "a window's new size is 0 by 240 (1 to 32767 each)"},
        {"resize past 32767", With({FrameOf<7, 320, 32768, 0, 0>}), "a window's new size is 320 by 32768"},
        {"a close with a value", With({FrameOf<8, 0, 0, 1, 0>}), "value 3 of this kind of record is 1, not 0"},
        {"a quit with a value", With({FrameOf<9, 7, 0, 0, 0>}), "value 1 of this kind of record is 7, not 0"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path("bad");
        WriteAll(path, c.bytes);
        // The capture encloses StartReplay alone, and ends before the checks, so that none of
        // their output is taken for the loader's.
        testing::internal::CaptureStderr();
        const bool started = StartReplay(path.c_str());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(started);
        EXPECT_FALSE(Replaying());
        const std::string prefix = "Can't replay " + path + ": ";
        // Searching backwards from position 0 can match only there, so this tests that the line
        // begins with the prefix.
        EXPECT_EQ(said.rfind(prefix, 0), 0u) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }

    // A FIFO is refused before it is opened: opening one that nobody writes would wait for ever.
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::pair<std::string, std::string>> unopened = {
        {Path("missing"), "No such file or directory"}, {folder, "Is a directory"}, {fifo, "it is a FIFO, not a file"}};
    // Here the whole line is compared, as the system's words or the refusal's are all there is to
    // say.
    for (const auto& [path, expected] : unopened) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(StartReplay(path.c_str()));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(Replaying());
        EXPECT_EQ(said, "Can't replay " + path + ": " + expected + "\n");
    }
}

// A header with nothing after it is a valid recording and finishes at once, unlike the file of no
// bytes, which is refused.
TEST_F(RecordingFiles, AGoodFileOfNoFramesReplaysNothing)
{
    const std::string path = Path("empty-session");
    WriteAll(path, Header());
    ASSERT_TRUE(StartReplay(path.c_str()));
    EXPECT_TRUE(ReplayFinished());
    InputFrame frame;
    EXPECT_FALSE(NextReplayedFrame(frame));
    EXPECT_FALSE(ReplayFailed());
}

TEST_F(RecordingFiles, AFileCutDuringTheReplayEndsItThere)
{
    const std::string path = Path("changing");
    Bytes bytes = Header();
    // Long enough that a reader fetching ahead cannot hold all of it, and valid throughout, since
    // frames of equal time are allowed.
    for (int i = 0; i < 1000; ++i)
        GoodFrame(bytes);
    WriteAll(path, bytes);
    ASSERT_TRUE(StartReplay(path.c_str()));
    InputFrame frame;
    ASSERT_TRUE(NextReplayedFrame(frame));
    // Leaves the header and the first frame, which has been replayed already, so the cut falls
    // exactly between two frames.
    ASSERT_EQ(truncate(path.c_str(), 16 + 32), 0);
    int more = 0;
    testing::internal::CaptureStderr();
    // Frames read ahead before the cut may still come, so their number is counted and not fixed.
    while (NextReplayedFrame(frame))
        more += 1;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LT(more, 999);
    EXPECT_TRUE(ReplayFailed());
    EXPECT_TRUE(ReplayFinished());
    // One frame came before the loop and this many within it, so the first missing one is two
    // further on: with none in the loop, it is frame 2.
    EXPECT_EQ(said, "Can't replay " + path + ": it ends before frame " + std::to_string(more + 2) + "\n");
}

TEST_F(RecordingFiles, ARecordingThatCannotBeMadeIsSaidOnce)
{
    // These paths fail at different points: the folder at the open, /dev/full at the first write,
    // which is the header's, and the FIFO before any open. StartRecording reports all of them
    // itself.
    const std::string noFolder = Path("no/such/folder");
    // A FIFO nobody reads would hold the open for ever, and one somebody reads, every write.
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {noFolder, "Can't record " + noFolder + ": No such file or directory; the run goes on without recording\n"},
        {"/dev/full", "Can't record /dev/full: No space left on device; the run goes on without recording\n"},
        {fifo, "Can't record " + fifo + ": it is a FIFO, not a file; the run goes on without recording\n"},
    };
    for (const auto& [path, expected] : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(StartRecording(path.c_str()));
        // After a refusal, input and frames are still handed over, as a run would do. They must
        // add nothing to the one line captured.
        RecordInput(MakeKeyRecord(SDL_KEYDOWN, SDL_SCANCODE_A));
        RecordFrame(1, true);
        EXPECT_FALSE(Recording());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    }
}

TEST_F(RecordingFiles, TheFileBeingReplayedIsNotRecordedOver)
{
    const std::string path = Path("session");
    const Bytes bytes = With({GoodFrame});
    WriteAll(path, bytes);
    ASSERT_TRUE(StartReplay(path.c_str()));
    testing::internal::CaptureStderr();
    // The same file under another spelling, so comparing the two paths as text would not recognise
    // it.
    EXPECT_FALSE(StartRecording((folder + "/./session").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Can't record " + folder + "/./session: it is the file being replayed; the run goes on without recording\n");
    // The refusal has to come before the file is opened for writing, since opening it with
    // truncation would already have emptied it.
    EXPECT_EQ(ReadAll(path), bytes);
}

// A recording whose header cannot be written (a full disk; here a file-size limit) leaves no
// empty file behind, which a replay would take for a file of another format.
TEST_F(RecordingFiles, ARecordingRefusedAtItsHeaderLeavesNoFile)
{
    const std::string path = Path("refused");
    // Starts as true, so that the check below passes only if StartRecording ran and returned
    // false.
    bool started = true;
    const std::string said = StandardErrorOf([&] {
        // Ten bytes are fewer than the header's 16. The limit ends with the lambda, so it does not
        // touch what the test writes afterwards.
        const FileSizeLimit limit(10);
        started = StartRecording(path.c_str());
    });
    EXPECT_FALSE(started);
    EXPECT_EQ(said, "Can't record " + path + ": File too large; the run goes on without recording\n");
    struct stat left;
    // The size is printed only when the check fails, that is when stat succeeded and filled the
    // struct.
    EXPECT_NE(stat(path.c_str(), &left), 0) << "a file of " << left.st_size << " bytes is left";
}

// A file that stops growing (a full disk; here a file-size limit) keeps its whole frames.
TEST_F(RecordingFiles, AWriteThatFailsLeavesTheFileAtItsLastWholeFrame)
{
    const std::string path = Path("limited");
    bool recording = true;
    std::string said;
    {
        // This is 16 + 320 + 7 = 343 bytes. The eleventh frame would end at 368, so a part of it
        // may reach the file and has to be cut off again.
        const FileSizeLimit limit(16 + 10 * (12 + 20) + 7);  // ten whole frames of one record, and a bit
        ASSERT_TRUE(StartRecording(path.c_str()));
        testing::internal::CaptureStderr();
        // Goes on well past the failure, to show that the later frames are neither written nor
        // reported again.
        for (int frame = 1; frame <= 30; ++frame) {
            RecordInput(MakeMouseMotionRecord(frame, frame, 1, 1));
            RecordFrame(static_cast<std::uint64_t>(frame) * 1000, true);
        }
        said = testing::internal::GetCapturedStderr();
        recording = Recording();
    }

    EXPECT_FALSE(recording);
    EXPECT_EQ(said, "Can't record " + path + " any further: File too large; it holds the first 10 frames, and the run goes on\n");
    // The file is 336 bytes long, with none of the 7 spare bytes left in it. A replay would refuse
    // a file with a partial frame at its end.
    EXPECT_EQ(ReadAll(path).size(), 16u + 10 * 32);
    ASSERT_TRUE(StartReplay(path.c_str()));
    InputFrame frame;
    int frames = 0;
    // Each frame's x is its number, so this checks the order as well as the count. A frame without
    // records makes at() throw.
    while (NextReplayedFrame(frame))
        EXPECT_EQ(frame.records.at(0).motion.x, ++frames);
    EXPECT_EQ(frames, 10);
    EXPECT_FALSE(ReplayFailed());
}

}  // namespace
