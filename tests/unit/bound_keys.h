// The keys of the table of bindings by action, for tests that press a control as its user
// would, wherever the table puts it.
#pragma once

#include <cctype>
#include <vector>

#include "controls/bindings.h"

// Every key the table gives the action, row by row in its order.
inline std::vector<int> BoundKeys(Action action)
{
    std::vector<int> keys;
    for (int i = 0; i < bindingCount; ++i)
        for (int j = 0; j < MOST_KEYS_IN_BINDING && bindings[i].action == action && bindings[i].keys[j]; ++j)
            keys.push_back(bindings[i].keys[j]);
    return keys;
}

// The key as a keyboard gives it with Shift or Caps Lock: a letter in upper case.
inline int Capital(int key)
{
    return key >= 'a' && key <= 'z' ? std::toupper(key) : key;
}
