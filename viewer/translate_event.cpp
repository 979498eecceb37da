/*
 * Turns an SDL record into at most one event on the viewer's queue, stamped with the queue's own
 * clock, and returns whether it did. Keys go through ViewerKey first, pointer positions are passed
 * on as window pixels, and sizes go through ViewerExtent, which keeps them in the range the viewer
 * works with. Records of other kinds leave the queue untouched.
 */
#include "viewer/translate_event.h"

#include "shell/window_size.h"

int ViewerExtent(int pixels)
{
    if (pixels > LargestWindowSide())
        return LargestWindowSide();
    return pixels < 2 ? 2 : pixels;
}

int TranslateEvent(const SDL_Event& event, osgGA::EventQueue& queue)
{
    switch (event.type) {
    case SDL_KEYDOWN: {
        // A key that maps to 0 is still queued and counted as forwarded.
        const int key = ViewerKey(event.key.keysym);
        queue.keyPress(key, queue.getTime());
        return 1;
    }
    case SDL_KEYUP: {
        const int key = ViewerKey(event.key.keysym);
        queue.keyRelease(key, queue.getTime());
        return 1;
    }
    case SDL_MOUSEMOTION: {
        const float x = static_cast<float>(event.motion.x);
        const float y = static_cast<float>(event.motion.y);
        queue.mouseMotion(x, y, queue.getTime());
        return 1;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const float x = static_cast<float>(event.button.x);
        const float y = static_cast<float>(event.button.y);
        // SDL and the queue both number left 1, middle 2 and right 3, so the number passes
        // unchanged.
        const unsigned int button = event.button.button;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            queue.mouseButtonPress(x, y, button, queue.getTime());
        else
            queue.mouseButtonRelease(x, y, button, queue.getTime());
        return 1;
    }
    case SDL_MOUSEWHEEL: {
        // One scroll per record, up or down before left or right. A flipped wheel turns the
        // way round; its values are compared, never negated (no int holds -INT_MIN).
        const bool flipped = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
        osgGA::GUIEventAdapter::ScrollingMotion motion;
        // With a flipped wheel, y = 1 gives true != true, so it scrolls down; y = -1 gives false
        // != true, so it scrolls up.
        if (event.wheel.y != 0)
            motion = (event.wheel.y > 0) != flipped ? osgGA::GUIEventAdapter::SCROLL_UP : osgGA::GUIEventAdapter::SCROLL_DOWN;
        else if (event.wheel.x != 0)
            motion = (event.wheel.x > 0) != flipped ? osgGA::GUIEventAdapter::SCROLL_RIGHT : osgGA::GUIEventAdapter::SCROLL_LEFT;
        else
            return 0;
        queue.mouseScroll(motion, queue.getTime());
        return 1;
    }
    case SDL_WINDOWEVENT:
        // SDL also sends SIZE_CHANGED for the same resize; RESIZED alone is forwarded.
        if (event.window.event != SDL_WINDOWEVENT_RESIZED)
            return 0;
        queue.windowResize(0, 0, ViewerExtent(event.window.data1), ViewerExtent(event.window.data2), queue.getTime());
        return 1;
    default:
        return 0;
    }
}
