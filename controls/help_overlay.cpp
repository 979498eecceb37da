#include "controls/help_overlay.h"

#include "controls/bindings.h"
#include "controls/overlay_camera.h"
#include "controls/page_picture.h"

#include <cstring>
#include <string>
#include <vector>

// The text and a space at least, up to the width.
static std::string Padded(const std::string& text, size_t width)
{
    return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

// The handheld's buttons, one a line: what each does alone and with the shift button held.
static std::vector<std::string> HelpLines()
{
    std::vector<std::string> lines(1, Padded("Button", 8) + Padded("alone", 12) + shiftButton + " held");
    for (int i = 0; i < bindingCount; ++i) {
        const Binding& binding = bindings[i];
        if (!*binding.button || binding.shift == SHIFTED || !binding.keys[0])
            continue;
        std::string line = Padded(binding.button, 8) + Padded(ActionName(binding.action), 12);
        for (int j = 0; j < bindingCount; ++j)
            if (bindings[j].shift == SHIFTED && strcmp(bindings[j].button, binding.button) == 0)
                line += ActionName(bindings[j].action);
        lines.push_back(line);
    }
    return lines;
}

// The lines from the top left in text 12 pixels high, a glyph's own size, over a panel
// around them.
static osg::ref_ptr<osg::Geode> HelpPage(int width, int height)
{
    const int size = 12, left = 8, top = height - 8 - size;
    Page page(left - 4, 0, width - 4, top + size + 4, size);
    int y = top;
    const std::vector<std::string> lines = HelpLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const PageLine line = {float(left), float(y), lines[i]};
        page.lines.push_back(line);
        y -= size + 3;
    }
    page.bottom = y + size - 1;
    return MakePagePicture(page, width, height);
}

HelpOverlay::HelpOverlay(osgViewer::Viewer& viewer, int width, int height)
    : viewer_(viewer), width_(width), height_(height)
{
}

bool HelpOverlay::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter&)
{
    if (event.getEventType() != osgGA::GUIEventAdapter::KEYDOWN || !ActsOn(ACTION_HELP, event.getKey()))
        return false;
    const bool shown = !camera_ || camera_->getNodeMask() == 0;
    if (!camera_) {
        camera_ = MakeOverlayCamera(width_, height_);
        camera_->addChild(HelpPage(width_, height_));
        viewer_.addSlave(camera_.get(), false);
    }
    ShowOverlay(*camera_, viewer_.getCamera()->getGraphicsContext(), shown);
    return true;
}
