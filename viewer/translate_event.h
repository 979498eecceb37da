// Hands SDL input records to the viewer's event queue.
#pragma once

#include <SDL.h>
#include <osgGA/EventQueue>

// Forwards key, mouse and resize records with the queue's current time; returns 1 when the
// record was forwarded, 0 for every other kind.
int TranslateEvent(const SDL_Event& event, osgGA::EventQueue& queue);

// The key value the viewer receives for a keysym: the character the key types, the
// viewer's own symbol for keys that type none, or 0.
int ViewerKey(const SDL_Keysym& keysym);
