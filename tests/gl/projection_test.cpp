/*
 * Calls SetupProjection for three window sizes in one GL context and reads the viewport, matrix
 * mode and both matrices back from GL. Each later size starts from the state the one before left.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <osg/GL>

#include "shell/shell.h"
#include "tests/gl/gl_context.h"
#include "tests/gl/viewer_context.h"

namespace {

struct ProjectionCase {
    int width;
    int height;
    // Differs from height only where height is 0: 1 is expected there, so the aspect is 320 / 1.
    int viewportHeight;
    float aspect;
};

TEST(SetupProjection, ViewportAndPerspectiveReadBack)
{
    GLContextForTest context(viewerProfile, viewerMajor, viewerMinor);
    ASSERT_TRUE(context.ok()) << context.error();

    const ProjectionCase cases[] = {
        {320, 240, 240, 320.0f / 240.0f},
        {320, 0, 1, 320.0f},
        {200, 400, 400, 0.5f},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(1.0f, 2.0f, 3.0f);  // left-overs SetupProjection must clear
        EXPECT_EQ(SetupProjection(c.width, c.height), 1);

        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.viewportHeight);

        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);

        // Cotangent of half a 45-degree vertical field of view, about 2.414; at 320x240 element 0
        // is 2.414 / 1.333, about 1.811.
        const float f = 1.0f / std::tan(22.5f * float(M_PI) / 180.0f);
        const float n = 0.1f, far = 100.0f;
        // Column by column, as glGetFloatv returns it, so the -1 is element 11.
        const float expected[16] = {f / c.aspect, 0, 0, 0, 0, f, 0, 0,
                                    0, 0, (far + n) / (n - far), -1, 0, 0, 2 * far * n / (n - far), 0};
        GLfloat projection[16], modelview[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        for (int i = 0; i < 16; ++i) {
            // The absolute 1e-6 gives zero elements a tolerance, since their relative part is 0.
            EXPECT_NEAR(projection[i], expected[i], 1e-5f * std::fabs(expected[i]) + 1e-6f) << "element " << i;
            // Multiples of 5 are the diagonal, so this demands an exact identity.
            EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f) << "element " << i;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
