/*
 * Lists the file names in a folder that the scene graph can read as models, and steps from one
 * name to its neighbour. The listing ends in a sort, and the step relies on that order: it finds
 * its place by binary search, so names in another order would give wrong neighbours. Which
 * extensions count as models is settled through the plugin registry and remembered between
 * listings.
 */
#include "viewer/model_folder.h"

#include <algorithm>
#include <map>

#include <dirent.h>
#include <sys/stat.h>

#include <osgDB/FileNameUtils>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

// Whether a reader the registry has, or loads, for the extension reads models, not only
// images or other things. Asked once an extension: a plugin that is missing is looked for
// on the library path each time.
static bool ReadsModels(const std::string& extension)
{
    // Refusals are kept as well, for the whole run: an extension first asked about while its
    // plugin is missing stays refused.
    static std::map<std::string, bool> known;
    const std::map<std::string, bool>::const_iterator found = known.find(extension);
    if (found != known.end())
        return found->second;
    osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension(extension);
    const bool reads = reader && (reader->supportedFeatures() & osgDB::ReaderWriter::FEATURE_READ_NODE);
    known[extension] = reads;
    return reads;
}

std::vector<std::string> ModelsInFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return names;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        struct stat file;
        if (stat((folder + "/" + name).c_str(), &file) != 0 || !S_ISREG(file.st_mode))
            continue;
        const std::string extension = osgDB::getLowerCaseFileExtension(name);
        if (!extension.empty() && ReadsModels(extension))
            names.push_back(name);
    }
    closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

std::string NeighbourModel(const std::vector<std::string>& names, const std::string& from, int step)
{
    if (step > 0) {
        // The name need not be in the list: from "b" in {"a", "c"}, forward finds "c"; going back,
        // lower_bound stops at "c" and the one before it is "a".
        const std::vector<std::string>::const_iterator after = std::upper_bound(names.begin(), names.end(), from);
        const std::string next = after != names.end() ? *after : names.empty() ? "" : names.front();
        return next == from ? "" : next;
    }
    const std::vector<std::string>::const_iterator at = std::lower_bound(names.begin(), names.end(), from);
    const std::string previous = at != names.begin() ? *(at - 1) : names.empty() ? "" : names.back();
    return previous == from ? "" : previous;
}
