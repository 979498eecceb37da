// What a piece of code writes to standard error, taken through a pipe: unlike gtest's
// capture into a file, it holds under a file-size limit, and for code that writes with
// write(2) itself.
#pragma once

#include <functional>
#include <string>

std::string StandardErrorOf(const std::function<void()>& run);
