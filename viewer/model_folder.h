// The models of a folder, for flipping through them.
#pragma once

#include <string>
#include <vector>

// The names of the folder's files that the scene graph has a model reader for, by their
// extensions as its registry knows them (loading the plugin an extension names), in byte
// order: regular files (or links to them), hidden ones (names beginning with a dot, such as
// the "._" files some systems copy beside each file) left out. None for a folder that cannot
// be read.
std::vector<std::string> ModelsInFolder(const std::string& folder);

// Of names in byte order, the first after `from` (step 1) or the last before it (step -1),
// wrapping round past the end; "" when the names hold none but `from`.
std::string NeighbourModel(const std::vector<std::string>& names, const std::string& from, int step);
