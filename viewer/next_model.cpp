#include "viewer/next_model.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <osg/GL>
#include <osg/GLObjects>
#include <osgDB/Registry>
#include <osgGA/TrackballManipulator>

#include "controls/camera_moves.h"
#include "events/input_recording.h"
#include "scene/desktop_lighting.h"
#include "viewer/frame_uniforms.h"
#include "viewer/load_model.h"
#include "viewer/loaded_heap.h"
#include "viewer/model_folder.h"
#include "viewer/replay.h"

static std::string folder;     // as the first model's name has it, with its "/"; "" for the working directory
static std::string firstName;  // the first model's file name in it
static std::string position;   // the file name the last press went to

void StartFlipping(const char* name)
{
    const std::string path(name);
    const std::string::size_type slash = path.rfind('/');
    folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    firstName = path.substr(folder.size());
    position = firstName;
}

// The folder's models and the first model, which is among them wherever it was found (the
// bundled spaceship is in the installed data, under the name the working directory had).
static std::vector<std::string> Models()
{
    std::vector<std::string> names = ModelsInFolder(folder.empty() ? "." : folder);
    const std::vector<std::string>::iterator at = std::lower_bound(names.begin(), names.end(), firstName);
    if (at == names.end() || *at != firstName)
        names.insert(at, firstName);
    return names;
}

static bool ReadPosition()
{
    return StartReadingModel((folder + position).c_str(), osgDB::Registry::instance()->getOptions());
}

void FlipModel(int step)
{
    const std::string next = NeighbourModel(Models(), position, step);
    if (next.empty())
        return;
    position = next;
    if (!ReadingModel())
        ReadPosition();
}

// As the first model was shown, but for the viewer's clock, which goes on (Viewer's own
// setSceneData would set it back to 0).
static void ShowModel(osgViewer::Viewer& viewer, osg::Node& node)
{
    osgGA::TrackballManipulator* trackball = dynamic_cast<osgGA::TrackballManipulator*>(viewer.getCameraManipulator());
    if (trackball)
        trackball->setAutoComputeHomePosition(true);
    viewer.osgViewer::View::setSceneData(&node);  // the camera goes to the model's home view
#ifdef OSG_GLES1_AVAILABLE
    LightAsOnDesktopGL(*viewer.getCamera()->getOrCreateStateSet(), node);
#endif
    if (trackball)
        AimHomeAtHugeModel(*trackball, node);
    SkipUnreadFrameUniforms(viewer);
    viewer.requestRedraw();
}

void TakeNextModel(osgViewer::Viewer& viewer, osg::ref_ptr<osg::Node>& model, int& quit)
{
    if (!ReadingModel() || (Replaying() ? !ReplayedModelTaken() : !ModelReadDone()))
        return;
    std::string file;
    osg::ref_ptr<osg::Node> node;
    for (;;) {
        if (Replaying() && !WaitForModelRead()) {
            quit = 1;
            return;
        }
        node = TakeReadModel(file);
        if (file == folder + position)
            break;
        // Pressed past meanwhile: live, the next read is taken in a turn of its own.
        if (!ReadPosition() || !Replaying())
            return;
    }
    RecordModelTaken();
    if (!node) {
        fprintf(stderr, "No data loaded from %s\n", file.c_str());
        return;
    }
    ShowModel(viewer, *node);
    model = node;
    // The old model's GL objects go now rather than a few a frame, and then its heap.
    if (osg::GraphicsContext* context = viewer.getCamera()->getGraphicsContext())
        osg::flushAllDeletedGLObjects(context->getState()->getContextID());
    SettleHeapForFrames();
    printf("model %s\n", file.c_str());
}
