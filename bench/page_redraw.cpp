// Draws the statistics page again REDRAWS times, each time after a quarter of a second's
// frames (15), as the page does four times a second while shown: its lines written from the
// viewer's statistics, the lines that changed drawn again into its picture. Nothing goes to
// a GL. The figures go round a cycle of 16 redraws, and a cycle of them is drawn first: the
// page's glyphs at each place they take are then filtered already, as after a page's first
// seconds, and a redraw is what it costs from then on. With --figures-only the frames'
// figures are gathered alone, the page not written. For the cost of one redraw on the
// handheld's processor (scripts/bench-armel runs it under qemu-arm): the difference of two
// runs of different counts, less the same of the figures alone, over the redraws between.
//
//   page_redraw [--figures-only] REDRAWS

#include <cstdio>
#include <cstdlib>
#include <string>

#include <osg/Stats>
#include <osgViewer/Viewer>

#include "controls/stats_page.h"

namespace {

const int cycle = 16;  // redraws

// Frame FRAME's figures, as a viewer on the handheld might gather them: a frame of about
// 16 ms whose parts move a little from frame to frame, the same scene drawn every frame; the
// same again after a cycle of redraws.
void Gather(osg::Stats& frames, osg::Stats& scene, unsigned int frame)
{
    const double wobble = (frame % (15 * cycle) * 7919 % 101) / 100.0;  // 0 to 1
    const double duration = 0.0160 + 0.0009 * wobble;
    frames.setAttribute(frame, "Frame rate", 1 / duration);
    frames.setAttribute(frame, "Frame duration", duration);
    frames.setAttribute(frame, "Event traversal time taken", 0.00021 + 0.00004 * wobble);
    frames.setAttribute(frame, "Update traversal time taken", 0.00012 + 0.00003 * wobble);
    scene.setAttribute(frame, "Cull traversal time taken", 0.0011 + 0.0002 * wobble);
    scene.setAttribute(frame, "Draw traversal time taken", 0.0093 + 0.0005 * wobble);
    scene.setAttribute(frame, "Visible number of drawables", 15);
    scene.setAttribute(frame, "Visible vertex count", 1452);
    scene.setAttribute(frame, "Visible number of GL_TRIANGLES", 484);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool figuresOnly = argc == 3 && std::string(argv[1]) == "--figures-only";
    char* end = nullptr;
    const long redraws = argc == 2 || figuresOnly ? strtol(argv[argc - 1], &end, 10) : -1;
    if (redraws < 0 || *end != '\0' || redraws > 1000000) {
        fprintf(stderr, "usage: page_redraw [--figures-only] REDRAWS (0 to 1000000)\n");
        return 2;
    }
    osgViewer::Viewer viewer;
    viewer.setUpViewerAsEmbeddedInWindow(0, 0, 320, 240);
    osg::Stats& frames = *viewer.getViewerStats();
    osg::Stats& scene = *viewer.getCamera()->getStats();
    osg::ref_ptr<osg::Camera> page = MakeStatsPage(320, 240);
    // The page is first written with the frames before it, and drawn again a cycle of
    // redraws: neither is a redraw of those counted.
    unsigned int frame = 1;
    for (; frame <= 15; ++frame)
        Gather(frames, scene, frame);
    UpdateStatsPage(page.get(), viewer, viewer.getCamera());
    for (long i = 0; i < cycle + redraws; ++i) {
        // A quarter of a second at some 60 frames a second.
        for (int j = 0; j < 15; ++j, ++frame)
            Gather(frames, scene, frame);
        if (!figuresOnly)
            UpdateStatsPage(page.get(), viewer, viewer.getCamera());
    }
    std::string shown;
    for (const std::string& line : StatsPageLines(page.get()))
        shown += line + "\n";
    fputs(shown.c_str(), stdout);
    return 0;
}
