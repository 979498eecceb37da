/*
 * Turns SDL events into 20-byte records and back: a kind byte, three zero bytes and four 32-bit
 * values, lowest byte first. The rows of recordKinds drive both directions, naming the event
 * fields the values come from and return to, the bytes a kind implies and the ranges allowed.
 * EncodeRecord finds the row through KindOfEvent, then runs DecodeRecord over its own output, so
 * writer and reader accept the same records. RefusedKindOfFile stands apart and judges a file by
 * its mode alone.
 */
#include "events/input_file_format.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "events/input_recording.h"

// Holds no terminating zero, so it has to be written by length, not as a string. Its first 14
// bytes equal headerPrefix.
const char inputFileHeader[16] = {'w', 'i', 'z', 'v', 'i', 'e', 'w', ' ', 'i', 'n', 'p', 'u', 't', ' ', '1', '\n'};

namespace input_file {

namespace {

const int32_t largestWindowSide = 32767;
const int32_t largestValue = 0x7FFFFFFF;

// The values a, b, c and d of each kind of record (docs/replay.md's columns): the field of the
// SDL event each is taken from and put back into, and what a replay takes.
#define FIELD(member) {offsetof(SDL_Event, member), sizeof(static_cast<SDL_Event*>(0)->member)}
#define BYTE(member, value) {FIELD(member), value}
#define NO_BYTE {{0, 0}, 0}
// The null refusal switches the range check off, so the 0 to 0 range here is not applied.
#define ANY(member) {FIELD(member), NULL, 0, 0, false}
// Size 0 means nothing is stored in the event, and the record's value has to be 0.
#define UNUSED {{0, 0}, NULL, 0, 0, false}

const RecordValue keyValues[valuesInRecord] = {
    {FIELD(key.keysym.scancode), "a key's scancode is", 0, SDL_NUM_SCANCODES - 1, false},
    {FIELD(key.keysym.sym), "a key's symbol is", 0, largestValue, false},
    {FIELD(key.keysym.mod), "a key's modifiers are", 0, 0xFFFF, false},
    UNUSED,
};
const RecordValue motionValues[valuesInRecord] = {
    ANY(motion.x), ANY(motion.y), ANY(motion.xrel), ANY(motion.yrel),
};
const RecordValue buttonValues[valuesInRecord] = {
    ANY(button.x), ANY(button.y),
    {FIELD(button.button), "a mouse button's number is", 1, 255, false},
    UNUSED,
};
// Each scroll turned the other way (flipped) is an int too: no wheel gives the most negative.
const RecordValue wheelValues[valuesInRecord] = {
    {FIELD(wheel.x), "a wheel's scroll is", -largestValue, largestValue, true}, ANY(wheel.y),
    {FIELD(wheel.direction), "a wheel's direction is", SDL_MOUSEWHEEL_NORMAL, SDL_MOUSEWHEEL_FLIPPED, false},
    UNUSED,
};
// withNext checks data2 together with data1, which is why data2's own entry has no range.
const RecordValue resizeValues[valuesInRecord] = {
    {FIELD(window.data1), "a window's new size is", 1, largestWindowSide, true},
    ANY(window.data2), UNUSED, UNUSED,
};
const RecordValue noValues[valuesInRecord] = {UNUSED, UNUSED, UNUSED, UNUSED};

void PutU32(uint8_t* at, uint32_t v)
{
    // Shifting keeps the file's order the same on any processor: 0x01020304 is stored as 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* at)
{
    uint32_t v = 0;
    // Starts at the highest byte, which is stored last.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | at[i];
    return v;
}

int32_t GetI32(const uint8_t* at)
{
    // The bits are copied, not converted, so FF FF FF FF reads as -1.
    const uint32_t v = GetU32(at);
    int32_t s;
    std::memcpy(&s, &v, sizeof s);
    return s;
}

// Writes why a record is refused into the caller's buffer, and gives that buffer back.
struct Reason {
    Reason(char* buffer, std::size_t size) : why(buffer), whySize(size) {}
    __attribute__((format(printf, 2, 3))) const char* operator()(const char* format, ...) const
    {
        va_list values;
        va_start(values, format);
        // Cuts a long reason to the buffer's size; the pointer returned lives only as long as the
        // caller's buffer.
        vsnprintf(why, whySize, format, values);
        va_end(values);
        return why;
    }
    char* why;
    std::size_t whySize;
};

void SetEventValue(SDL_Event& event, const EventField& field, int32_t value)
{
    uint8_t* at = reinterpret_cast<uint8_t*>(&event) + field.offset;
    // Size 0 matches no branch and writes nothing, so DecodeRecord can pass unused fields without
    // a test.
    if (field.size == 1) {
        *at = static_cast<uint8_t>(value);
    } else if (field.size == 2) {
        // Narrowed before the copy, so the low 16 bits are stored whatever the processor's byte
        // order.
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(at, &v, sizeof v);
    } else if (field.size == 4) {
        std::memcpy(at, &value, sizeof value);
    }
}

bool InRange(long long v, const RecordValue& value)
{
    return v >= value.least && v <= value.most;
}

// Why a record's value I, of its values V, cannot be, or NULL.
const char* Refused(const RecordValue& value, std::size_t i, const int32_t* v, const Reason& say)
{
    const long long got = v[i], least = value.least, most = value.most;
    if (value.field.size == 0)
        return got == 0 ? NULL : say("value %d of this kind of record is %lld, not 0", static_cast<int>(i + 1), got);
    if (!value.refusal)
        return NULL;
    if (value.withNext) {
        // Reads one value ahead, so withNext must not be set on the last of the four. A resize to
        // 0 by 480 gives "a window's new size is 0 by 480 (1 to 32767 each)".
        const long long next = v[i + 1];
        if (InRange(got, value) && InRange(next, value))
            return NULL;
        return say("%s %lld by %lld (%lld to %lld each)", value.refusal, got, next, least, most);
    }
    if (InRange(got, value))
        return NULL;
    // An upper limit that is just the type's own is left out of the message.
    if (most == largestValue)
        return say("%s %lld (%lld or more)", value.refusal, got, least);
    // Two neighbouring limits read better as a choice: a wheel's direction of 2 gives "(0 or 1)".
    return say(most == least + 1 ? "%s %lld (%lld or %lld)" : "%s %lld (%lld to %lld)", value.refusal, got, least,
               most);
}

}  // namespace

// The records of docs/replay.md's table.
const RecordKind recordKinds[] = {
    {SDL_KEYDOWN, NO_BYTE, BYTE(key.state, SDL_PRESSED), keyValues},
    {SDL_KEYUP, NO_BYTE, BYTE(key.state, SDL_RELEASED), keyValues},
    {SDL_MOUSEMOTION, NO_BYTE, NO_BYTE, motionValues},
    {SDL_MOUSEBUTTONDOWN, NO_BYTE, BYTE(button.state, SDL_PRESSED), buttonValues},
    {SDL_MOUSEBUTTONUP, NO_BYTE, BYTE(button.state, SDL_RELEASED), buttonValues},
    {SDL_MOUSEWHEEL, NO_BYTE, NO_BYTE, wheelValues},
    {SDL_WINDOWEVENT, BYTE(window.event, SDL_WINDOWEVENT_RESIZED), NO_BYTE, resizeValues},
    {SDL_WINDOWEVENT, BYTE(window.event, SDL_WINDOWEVENT_CLOSE), NO_BYTE, noValues},
    {SDL_QUIT, NO_BYTE, NO_BYTE, noValues},
};
// Because a row's place is its number in the file, new kinds go at the end; moving a row would
// change what existing recordings mean.
const std::size_t recordKindCount = sizeof recordKinds / sizeof recordKinds[0];

int32_t EventValue(const SDL_Event& event, const EventField& field)
{
    const uint8_t* at = reinterpret_cast<const uint8_t*>(&event) + field.offset;
    if (field.size == 1)
        return *at;
    // Small fields are widened without a sign: 0xFFFF gives 65535, not -1.
    if (field.size == 2) {
        uint16_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    int32_t v = 0;
    if (field.size == 4)
        std::memcpy(&v, at, sizeof v);
    return v;
}

const RecordKind* KindOfEvent(const SDL_Event& event)
{
    // The type alone is not enough for window events: resized and close have a row each, told
    // apart by window.event, and other window events get NULL.
    for (std::size_t i = 0; i < recordKindCount; ++i) {
        const RecordKind& kind = recordKinds[i];
        if (event.type == kind.type &&
            (kind.which.field.size == 0 || EventValue(event, kind.which.field) == kind.which.value))
            return &kind;
    }
    return NULL;
}

void PutU16(uint8_t* at, uint16_t v)
{
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void PutU64(uint8_t* at, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t GetU16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint64_t GetU64(const uint8_t* at)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | at[i];
    return v;
}

const char* DecodeRecord(const uint8_t* in, SDL_Event& event, char* why, std::size_t whySize)
{
    // All four are read before any is checked, since Refused may look at the next one.
    int32_t v[valuesInRecord];
    for (std::size_t i = 0; i < valuesInRecord; ++i)
        v[i] = GetI32(in + 4 + 4 * i);
    const Reason say(why, whySize);
    if (in[1] != 0 || in[2] != 0 || in[3] != 0)
        return say("bytes 1 to 3 of a record are %d, not 0", (in[1] << 16) | (in[2] << 8) | in[3]);
    // Kinds count from 1, so 0 has to be refused before 1 is subtracted for the index.
    if (in[0] < 1 || in[0] > recordKindCount)
        return say("a record's kind is %d (1 to %d)", in[0], static_cast<int>(recordKindCount));
    const RecordKind& kind = recordKinds[in[0] - 1];
    // From here on event is overwritten, and a refused value leaves it partly filled; it is usable
    // only when NULL is returned.
    std::memset(&event, 0, sizeof event);
    event.type = kind.type;
    // These bytes are not in the record; the kind implies them.
    SetEventValue(event, kind.which.field, kind.which.value);
    SetEventValue(event, kind.state.field, kind.state.value);
    for (std::size_t i = 0; i < valuesInRecord; ++i) {
        if (const char* refused = Refused(kind.values[i], i, v, say))
            return refused;
        SetEventValue(event, kind.values[i].field, v[i]);
    }
    return NULL;
}

const char* RefusedKindOfFile(mode_t mode, bool devicesTaken)
{
    // Character devices pass only with devicesTaken; otherwise they fall through to the last
    // message, as block devices do.
    if (S_ISREG(mode) || (S_ISCHR(mode) && devicesTaken))
        return NULL;
    if (S_ISDIR(mode))
        return std::strerror(EISDIR);
    if (S_ISFIFO(mode))
        return "it is a FIFO, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    return "it is a device, not a file";
}

bool EncodeRecord(const SDL_Event& event, uint8_t* out)
{
    const RecordKind* kind = KindOfEvent(event);
    if (!kind)
        return false;
    std::memset(out, 0, recordSize);
    // The row's index plus one: SDL_KEYUP, the second row, is written as 2.
    out[0] = static_cast<uint8_t>(kind - recordKinds + 1);
    for (std::size_t i = 0; i < valuesInRecord; ++i)
        PutU32(out + 4 + 4 * i, static_cast<uint32_t>(EventValue(event, kind->values[i].field)));
    // Only what a replay takes back is written.
    SDL_Event check;
    // The reason is dropped, as the caller learns only true or false. On a refusal here, out has
    // already been written.
    char why[160];
    return DecodeRecord(out, check, why, sizeof why) == NULL;
}

}  // namespace input_file
