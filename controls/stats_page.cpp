/*
 * Builds a text panel once, then refills it with averages of the figures the scene graph gathers.
 * MakeStatsPage lays the panel out, ShowStatsPage switches the gathering together with the panel,
 * and UpdateStatsPage formats the figures and has the picture redrawn. Nothing is stored here
 * between calls: the page last shown is read back from the picture. UpdateStatsPage and
 * StatsPageLines therefore need a camera made by MakeStatsPage.
 */
#include "controls/stats_page.h"

#include "controls/overlay_camera.h"
#include "controls/page_picture.h"

#include <cstdio>
#include <string>
#include <vector>

#include <osg/Geode>
#include <osg/Stats>

static const int characterSize = 14, lineHeight = 17, margin = 4;
// Sets both the panel's height and the size of the array in UpdateStatsPage, so a line added there
// needs this raised.
static const int lineCount = 8;

// Each is appended to "Visible number of " to form an attribute's name, so the spelling has to
// match the library's.
static const char* const primitiveModes[] = {"GL_POINTS", "GL_LINES", "GL_LINE_STRIP", "GL_LINE_LOOP",
                                             "GL_TRIANGLES", "GL_TRIANGLE_STRIP", "GL_TRIANGLE_FAN",
                                             "GL_QUADS", "GL_QUAD_STRIP", "GL_POLYGON"};

// The page's panel, in window pixels, without lines.
static Page EmptyStatsPage(int width, int height)
{
    // Here y grows upward: for a height of 240, top is 236 and bottom is 236 - 136 - 8 = 92.
    const int top = height - margin, bottom = top - lineCount * lineHeight - 2 * margin;
    return Page(margin, bottom, width - margin, top, characterSize);
}

osg::ref_ptr<osg::Camera> MakeStatsPage(int width, int height)
{
    osg::ref_ptr<osg::Camera> page = MakeOverlayCamera(width, height);
    // The picture has to stay the first child: the functions below fetch it as child 0.
    page->addChild(MakePagePicture(EmptyStatsPage(width, height), width, height));
    return page;
}

void ShowStatsPage(osg::Camera* page, osgViewer::ViewerBase& viewer, osg::Camera* sceneCamera, bool shown)
{
    // Either set of statistics may be absent; its kinds are then skipped, and the page is still
    // shown or hidden.
    if (osg::Stats* stats = viewer.getViewerStats()) {
        static const char* const kinds[] = {"frame_rate", "event", "update"};
        for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i)
            stats->collectStats(kinds[i], shown);
    }
    if (osg::Stats* stats = sceneCamera->getStats()) {
        static const char* const kinds[] = {"rendering", "gpu", "scene"};
        for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i)
            stats->collectStats(kinds[i], shown);
    }
    ShowOverlay(*page, sceneCamera->getGraphicsContext(), shown);
}

// The attribute averaged over the last frames that have it; false where none has.
static bool Recent(const osg::Stats* stats, const char* name, double& value)
{
    if (!stats)
        return false;
    const unsigned int latest = stats->getLatestFrameNumber();
    // Frame numbers are unsigned, so 7 - 10 would wrap; early frames start from 0 instead. Later,
    // latest 25 gives frames 15 to 25.
    const unsigned int first = latest > 10 ? latest - 10 : 0;
    return stats->getAveragedAttribute(first, latest, name, value);
}

static std::string Milliseconds(const osg::Stats* stats, const char* name)
{
    // Set only when Recent succeeds, so it is not read otherwise. An average of 0.0166 seconds
    // gives "16.60".
    double seconds;
    if (!Recent(stats, name, seconds))
        return "-";
    char text[32];
    snprintf(text, sizeof text, "%.2f", seconds * 1000);
    return text;
}

// What the frame takes outside its traversals: the buffer swap, where a software renderer
// draws and the window system copies the picture, the wait for the next frame, the input.
// The parts without figures count as none.
static std::string Outside(const osg::Stats* frames, const osg::Stats* scene)
{
    double frame, part, parts = 0;
    if (!Recent(frames, "Frame duration", frame))
        return "-";
    // A frame of 0.020 s with parts of 0.001, 0.002, 0.003 and 0.005 s leaves "9.00".
    static const char* const frameParts[] = {"Event traversal time taken", "Update traversal time taken"};
    for (size_t i = 0; i < sizeof frameParts / sizeof frameParts[0]; ++i)
        parts += Recent(frames, frameParts[i], part) ? part : 0;
    static const char* const sceneParts[] = {"Cull traversal time taken", "Draw traversal time taken"};
    for (size_t i = 0; i < sizeof sceneParts / sizeof sceneParts[0]; ++i)
        parts += Recent(scene, sceneParts[i], part) ? part : 0;
    char text[32];
    // The averages may come from different frames, so the parts can add up to more than the frame;
    // the rest is then 0, not negative.
    snprintf(text, sizeof text, "%.2f", (frame > parts ? frame - parts : 0) * 1000);
    return text;
}

// A count in decimal, rounded to the nearest.
static std::string Rounded(double count)
{
    char text[32];
    // The cast drops the fraction, so 12.5 becomes 13; this rounds correctly for counts of zero or
    // more only.
    snprintf(text, sizeof text, "%lld", static_cast<long long>(count + 0.5));
    return text;
}

static std::string Count(const osg::Stats* stats, const char* name)
{
    double count;
    if (!Recent(stats, name, count))
        return "-";
    return Rounded(count);
}

void UpdateStatsPage(osg::Camera* page, const osgViewer::ViewerBase& viewer, const osg::Camera* sceneCamera)
{
    const osg::Stats* frames = viewer.getViewerStats();
    const osg::Stats* scene = sceneCamera->getStats();
    double rate = 0, primitives = 0, count;
    bool anyPrimitives = false;
    // Averages are added unrounded and rounded once: 10.4 and 10.4 give 21, not 20. A mode without
    // a figure is skipped, and anyPrimitives tells a true total of 0 from no figures at all, shown
    // as "-".
    for (size_t i = 0; i < sizeof primitiveModes / sizeof primitiveModes[0]; ++i) {
        if (Recent(scene, (std::string("Visible number of ") + primitiveModes[i]).c_str(), count)) {
            primitives += count;
            anyPrimitives = true;
        }
    }
    char rateText[32] = "-";
    if (Recent(frames, "Frame rate", rate))
        snprintf(rateText, sizeof rateText, "%.1f", rate);
    const std::string lines[lineCount] = {
        std::string("Frame rate  ") + rateText + " /s",
        "Frame time  " + Milliseconds(frames, "Frame duration") + " ms",
        "  event " + Milliseconds(frames, "Event traversal time taken") + "  update " +
            Milliseconds(frames, "Update traversal time taken"),
        "  cull " + Milliseconds(scene, "Cull traversal time taken") + "  draw " +
            Milliseconds(scene, "Draw traversal time taken"),
        "  GPU " + Milliseconds(scene, "GPU draw time taken") + "  swap, rest " + Outside(frames, scene),
        "Drawables   " + Count(scene, "Visible number of drawables"),
        "Vertices    " + Count(scene, "Visible vertex count"),
        "Primitives  " + (anyPrimitives ? Rounded(primitives) : std::string("-")),
    };
    // The page keeps the place it was laid out in when the window's size changes; only the
    // lines that changed are drawn again.
    osg::Geode& picture = *page->getChild(0)->asGeode();
    Page shown = ShownPage(picture);
    // Without this the new lines would be added after those of the last update.
    shown.lines.clear();
    for (int i = 0; i < lineCount; ++i) {
        // With top at 236, y runs from 219 for the first line down to 100 for the eighth, which
        // stays above the panel's bottom at 92.
        const PageLine line = {2.0f * margin, float(shown.top - margin - (i + 1) * lineHeight + 4), lines[i]};
        shown.lines.push_back(line);
    }
    RedrawPagePicture(picture, shown);
}

std::vector<std::string> StatsPageLines(const osg::Camera* page)
{
    std::vector<std::string> lines;
    const std::vector<PageLine>& shown = ShownPage(*page->getChild(0)->asGeode()).lines;
    // The texts are copied, so the result stays valid after the page is redrawn.
    for (size_t i = 0; i < shown.size(); ++i)
        lines.push_back(shown[i].text);
    return lines;
}
