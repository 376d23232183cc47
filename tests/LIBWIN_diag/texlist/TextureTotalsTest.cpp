// The diagnostic build's texture progress lines.
#include <gtest/gtest.h>

#include "tests/LIBWIN/texlist/TextureListFixture.h"

namespace {

TEST_F(TextureListTest, RestoreAndInvalidateLogTheirTotals) {
    // The 8-bit 64 x 32 picture counts 2048 bytes and the 24-bit 32 x 32 one 3072. Together that
    // is 5120 bytes, or 5.00Kb.
    ASSERT_EQ(AddTexture(Bitmap8("a.bmp", 64, 32).c_str(), 0, 0), S_OK);
    ASSERT_EQ(AddTexture(Bitmap24("b.bmp", 32, 32).c_str(), 0, 0), S_OK);
    ASSERT_EQ(RestoreAllTextures(device_), 0);
    ASSERT_EQ(InvalidateAllTextures(), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("Restoring Textures...\n TotalTextureNum = 2\n"
                       " TotalTextureSize = 5120 bytes,  5.00Kb,  0.00Mb\nOK.\n"
                       "Invalidating Textures...\nOK.\n"),
              std::string::npos)
        << log;
}

TEST_F(TextureListTest, FailedLoadIsPrecededByItsPosition) {
    const std::string path = Path("missing.bmp");
    EXPECT_EQ(AddTexture(path.c_str(), 0, 0), E_FAIL);
    const std::string log = Log();
    const size_t message = log.find("Cannot load texture '" + path + "'\n");
    ASSERT_NE(message, std::string::npos);
    // Searches back from the message to the nearest tag before it. The text between the two must
    // name the texture source file, so a position from another source file doesn't pass.
    const size_t position = log.rfind("ERROR: ", message);
    ASSERT_NE(position, std::string::npos);
    EXPECT_NE(log.substr(position, message - position).find("d3dtextr.cpp("), std::string::npos) << log;
}

}  // namespace
