#include "events/input_file_format.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "events/input_recording.h"

const char inputFileHeader[16] = {'w', 'i', 'z', 'v', 'i', 'e', 'w', ' ', 'i', 'n', 'p', 'u', 't', ' ', '1', '\n'};

namespace input_file {

namespace {

const int32_t largestWindowSide = 32767;
const int32_t largestScroll = 2147483647;

// The kinds of record the file holds, by its own numbers.
enum Kind {
    KEY_DOWN = 1,
    KEY_UP,
    MOUSE_MOTION,
    MOUSE_BUTTON_DOWN,
    MOUSE_BUTTON_UP,
    MOUSE_WHEEL,
    WINDOW_RESIZED,
    WINDOW_CLOSE,
    QUIT
};

void PutU32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | at[i];
    return v;
}

int32_t GetI32(const uint8_t* at)
{
    const uint32_t v = GetU32(at);
    int32_t s;
    std::memcpy(&s, &v, sizeof s);
    return s;
}

// Writes why a record is refused into the caller's buffer, and gives that buffer back.
struct Reason {
    Reason(char* buffer, std::size_t size) : why(buffer), whySize(size) {}
    const char* operator()(const char* format, long long a, long long b = 0) const
    {
        snprintf(why, whySize, format, a, b);
        return why;
    }
    char* why;
    std::size_t whySize;
};

}  // namespace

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
    int32_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = GetI32(in + 4 + 4 * i);
    const Reason say(why, whySize);
    if (in[1] != 0 || in[2] != 0 || in[3] != 0)
        return say("bytes 1 to 3 of a record are %lld, not 0", (in[1] << 16) | (in[2] << 8) | in[3]);
    std::memset(&event, 0, sizeof event);
    // The values each kind uses; the others must be 0.
    int used = 0;
    switch (in[0]) {
    case KEY_DOWN:
    case KEY_UP:
        if (v[0] < 0 || v[0] >= SDL_NUM_SCANCODES)
            return say("a key's scancode is %lld (0 to %lld)", v[0], SDL_NUM_SCANCODES - 1);
        if (v[1] < 0)
            return say("a key's symbol is %lld (0 or more)", v[1]);
        if (v[2] < 0 || v[2] > 0xFFFF)
            return say("a key's modifiers are %lld (0 to %lld)", v[2], 0xFFFF);
        event.type = in[0] == KEY_DOWN ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = in[0] == KEY_DOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(v[0]);
        event.key.keysym.sym = v[1];
        event.key.keysym.mod = static_cast<Uint16>(v[2]);
        used = 3;
        break;
    case MOUSE_MOTION:
        event.type = SDL_MOUSEMOTION;
        event.motion.x = v[0];
        event.motion.y = v[1];
        event.motion.xrel = v[2];
        event.motion.yrel = v[3];
        used = 4;
        break;
    case MOUSE_BUTTON_DOWN:
    case MOUSE_BUTTON_UP:
        if (v[2] < 1 || v[2] > 255)
            return say("a mouse button's number is %lld (1 to %lld)", v[2], 255);
        event.type = in[0] == MOUSE_BUTTON_DOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.state = in[0] == MOUSE_BUTTON_DOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = v[0];
        event.button.y = v[1];
        event.button.button = static_cast<Uint8>(v[2]);
        used = 3;
        break;
    case MOUSE_WHEEL:
        if (v[2] != SDL_MOUSEWHEEL_NORMAL && v[2] != SDL_MOUSEWHEEL_FLIPPED)
            return say("a wheel's direction is %lld (0 or %lld)", v[2], 1);
        // A scroll the other way must be an int too: no wheel gives the most negative one.
        if (v[0] < -largestScroll || v[1] < -largestScroll)
            return say("a wheel's scroll is %lld by %lld (-2147483647 to 2147483647 each way)", v[0], v[1]);
        event.type = SDL_MOUSEWHEEL;
        event.wheel.x = v[0];
        event.wheel.y = v[1];
        event.wheel.direction = static_cast<Uint32>(v[2]);
        used = 3;
        break;
    case WINDOW_RESIZED:
        if (v[0] < 1 || v[0] > largestWindowSide || v[1] < 1 || v[1] > largestWindowSide)
            return say("a window's new size is %lld by %lld (1 to 32767 each)", v[0], v[1]);
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_RESIZED;
        event.window.data1 = v[0];
        event.window.data2 = v[1];
        used = 2;
        break;
    case WINDOW_CLOSE:
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        break;
    case QUIT:
        event.type = SDL_QUIT;
        break;
    default:
        return say("a record's kind is %lld (1 to %lld)", in[0], QUIT);
    }
    for (int i = used; i < 4; ++i)
        if (v[i] != 0)
            return say("value %lld of this kind of record is %lld, not 0", i + 1, v[i]);
    return NULL;
}

const char* RefusedKindOfFile(mode_t mode, bool devicesTaken)
{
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
    int32_t v[4] = {0, 0, 0, 0};
    Kind kind;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        kind = event.type == SDL_KEYDOWN ? KEY_DOWN : KEY_UP;
        v[0] = event.key.keysym.scancode;
        v[1] = event.key.keysym.sym;
        v[2] = event.key.keysym.mod;
        break;
    case SDL_MOUSEMOTION:
        kind = MOUSE_MOTION;
        v[0] = event.motion.x;
        v[1] = event.motion.y;
        v[2] = event.motion.xrel;
        v[3] = event.motion.yrel;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        kind = event.type == SDL_MOUSEBUTTONDOWN ? MOUSE_BUTTON_DOWN : MOUSE_BUTTON_UP;
        v[0] = event.button.x;
        v[1] = event.button.y;
        v[2] = event.button.button;
        break;
    case SDL_MOUSEWHEEL:
        kind = MOUSE_WHEEL;
        v[0] = event.wheel.x;
        v[1] = event.wheel.y;
        v[2] = static_cast<int32_t>(event.wheel.direction);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_RESIZED) {
            kind = WINDOW_RESIZED;
            v[0] = event.window.data1;
            v[1] = event.window.data2;
        } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            kind = WINDOW_CLOSE;
        } else {
            return false;
        }
        break;
    case SDL_QUIT:
        kind = QUIT;
        break;
    default:
        return false;
    }
    std::memset(out, 0, recordSize);
    out[0] = kind;
    for (int i = 0; i < 4; ++i)
        PutU32(out + 4 + 4 * i, static_cast<uint32_t>(v[i]));
    // Only what a replay takes back is written.
    SDL_Event check;
    char why[160];
    return DecodeRecord(out, check, why, sizeof why) == NULL;
}

}  // namespace input_file
