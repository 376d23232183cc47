// The face tree in key order and the per-row span trees that keep only what
// no earlier span covers.
#include <algorithm>
#include <memory>
#include <vector>

#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"
#include "LIBWIN/engine/mesh/DepthTree.h"
#include "LIBWIN/engine/soft/SpanTree.h"
#include "tests/LIBWIN/softraster/SoftRasterFixture.h"

namespace softraster_test {
namespace {

// One colour all over, so a pixel tells which face it came from whatever its texture coordinates
// are.
std::unique_ptr<Material> Plain(uint8_t texel) {
    return TexturedMaterial(8, 8, 3, [texel](int, int) { return texel; });
}

class DepthTreeTest : public SoftTargetTest {
  protected:
    // Both node pools are shared by all tests. Spans still waiting in the target are released
    // first, and then a count other than 0 means that a node was leaked.
    void TearDown() override {
        target_.ResetSpans();
        EXPECT_EQ(DepthNodesInUse(), 0);
        EXPECT_EQ(SpansInUse(), 0);
        SoftTargetTest::TearDown();
    }

    // The node only points at the face, so the face must live until the tree has been drawn. Once
    // inserted, the node is freed together with its root.
    DepthNode* Node(Face& face, float key) {
        DepthNode* node = AllocDepthNode();
        EXPECT_NE(node, nullptr);
        node->face = &face;
        node->key = key;
        return node;
    }
};

TEST_F(DepthTreeTest, FacesAreDrawnInAscendingKeyOrderAndTheFirstKeepsThePixels) {
    auto red = Plain(21), green = Plain(22), blue = Plain(23);
    // The lowest key lies farthest away: the trees, not the depths, decide.
    ScreenFace a(Rect(0.0f, 0.0f, 20.0f, 8.0f, 0.1f), red.get());
    ScreenFace b(Rect(10.0f, 0.0f, 30.0f, 8.0f, 0.5f), green.get());
    ScreenFace c(Rect(20.0f, 0.0f, 40.0f, 8.0f, 0.9f), blue.get());
    // The middle key becomes the root and the highest is inserted before the lowest, so a correct
    // result cannot come from insertion order.
    DepthNode* root = Node(b.face(), 2.0f);
    root->Insert(Node(c.face(), 3.0f));
    root->Insert(Node(a.face(), 1.0f));
    EXPECT_EQ(DepthNodesInUse(), 3);
    root->Draw(&target_);
    // The face nodes can go before the spans are drawn: Draw has already turned the faces into
    // spans, and those have a pool of their own.
    FreeDepthTree(root);
    EXPECT_EQ(DepthNodesInUse(), 0);
    EXPECT_EQ(DrawnCount(), 0);  // spans wait in the trees
    target_.DrawSpans();
    EXPECT_EQ(Pixel(5, 4), 21);
    // Column 15 lies in both a and b, and a has the lower key. Column 25 lies in b and c, where b
    // wins; column 35 belongs to c alone.
    EXPECT_EQ(Pixel(15, 4), 21);
    EXPECT_EQ(Pixel(25, 4), 22);
    EXPECT_EQ(Pixel(35, 4), 23);
    EXPECT_EQ(SpansInUse(), 0);  // drawn trees are emptied
}

TEST_F(DepthTreeTest, EqualKeysGoRightSoTheyDrawInInsertionOrder) {
    auto first = Plain(31), second = Plain(32);
    ScreenFace a(Rect(0.0f, 0.0f, 10.0f, 4.0f), first.get());
    ScreenFace b(Rect(0.0f, 0.0f, 10.0f, 4.0f), second.get());
    DepthNode* root = Node(a.face(), 5.0f);
    DepthNode* later = Node(b.face(), 5.0f);
    // With equal keys the new node goes to the right, and the right side is drawn later, so the
    // earlier face keeps the pixels both cover.
    root->Insert(later);
    EXPECT_EQ(root->right, later);
    root->Draw(&target_);
    FreeDepthTree(root);
    target_.DrawSpans();
    EXPECT_EQ(Pixel(5, 2), 31);
}

TEST_F(DepthTreeTest, SpanTreeKeepsOnlyUncoveredParts) {
    auto near = Plain(41), far = Plain(42);
    ScreenFace a(Rect(4.0f, 0.0f, 20.0f, 1.0f), near.get());  // row 1, pixels 4..19
    ScreenFace b(Rect(0.0f, 0.0f, 30.0f, 1.0f), far.get());   // row 1, pixels 0..29
    ScreenFace c(Rect(6.0f, 0.0f, 12.0f, 1.0f), far.get());   // wholly covered
    a.face().RasterizeToSpans(&target_);
    b.face().RasterizeToSpans(&target_);
    c.face().RasterizeToSpans(&target_);
    // The near face adds one span, the far one is split around it into two, and the covered one
    // adds none: 1 + 2 + 0 = 3.
    EXPECT_EQ(target_.spanCount, 3);  // [4,20) then [0,4) and [20,30)
    target_.DrawSpans();
    for (int x = 0; x < 30; ++x) EXPECT_EQ(Pixel(x, 1), (x >= 4 && x < 20) ? 41 : 42) << x;
    EXPECT_EQ(Pixel(30, 1), kBackground);
    EXPECT_EQ(target_.spanCount, 0);
}

TEST_F(DepthTreeTest, PiecesCarryTheirOwnStartValues) {
    // The right-hand piece of a textured span starts at its own texel.
    auto ramp = TexturedMaterial(32, 1, 5, [](int x, int) { return static_cast<uint8_t>(100 + x); });
    auto plain = Plain(50);
    // 16 pixels left over, so the reciprocal step is exact.
    ScreenFace cover(Rect(0.0f, 0.0f, 16.0f, 1.0f), plain.get());
    // u goes from 0 to 1 over 32 pixels and 32 texels, one texel for each pixel.
    ScreenFace wide({{0.0f, 0.0f, 0.5f, 0.0f, 0.0f},
                     {32.0f, 0.0f, 0.5f, 1.0f, 0.0f},
                     {32.0f, 1.0f, 0.5f, 1.0f, 0.0f},
                     {0.0f, 1.0f, 0.5f, 0.0f, 0.0f}},
                    ramp.get());
    cover.face().RasterizeToSpans(&target_);
    wide.face().RasterizeToSpans(&target_);
    target_.DrawSpans();
    EXPECT_EQ(Pixel(15, 1), 50);
    // Column 16 must show 116. If the piece left over had kept the start values of the whole span,
    // it would begin again at 100.
    for (int x = 16; x < 32; ++x) EXPECT_EQ(Pixel(x, 1), 100 + x) << x;
}

TEST_F(DepthTreeTest, ResetSpansEmptiesTheRowsWithoutDrawing) {
    auto plain = Plain(60);
    ScreenFace a(Rect(0.0f, 0.0f, 10.0f, 10.0f), plain.get());
    a.face().RasterizeToSpans(&target_);
    // The rectangle is ten rows high and nothing covers it, so there is one span in each row.
    EXPECT_EQ(target_.spanCount, 10);
    EXPECT_GT(SpansInUse(), 0);
    target_.ResetSpans();
    EXPECT_EQ(target_.spanCount, 0);
    EXPECT_EQ(SpansInUse(), 0);
    for (Span* root : target_.spanRoots) EXPECT_EQ(root, nullptr);
    // Drawing after the reset leaves the picture empty, which shows that no row kept a span.
    target_.DrawSpans();
    EXPECT_EQ(DrawnCount(), 0);
}

TEST_F(DepthTreeTest, ExhaustedPoolsDropNodesInsteadOfFailing) {
    // Takes nodes until the pool answers with null, so the size of the vector is the size of the
    // pool.
    std::vector<DepthNode*> nodes;
    while (DepthNode* node = AllocDepthNode()) nodes.push_back(node);
    EXPECT_EQ(static_cast<int>(nodes.size()), kDepthNodePoolSize);
    // A long chain (keys in order) is walked and freed without recursion.
    for (size_t i = 1; i < nodes.size(); ++i) {
        nodes[i]->key = static_cast<float>(i);
        nodes[0]->Insert(nodes[i]);
    }
    nodes[0]->Draw(&target_);  // no faces: nothing to draw
    // All the other nodes hang below the first, so freeing this root returns the whole pool.
    FreeDepthTree(nodes[0]);
    EXPECT_EQ(DepthNodesInUse(), 0);

    std::vector<Span*> spans;
    while (Span* span = AllocSpan()) spans.push_back(span);
    EXPECT_EQ(static_cast<int>(spans.size()), kSpanPoolSize);
    auto plain = Plain(70);
    ScreenFace a(Rect(0.0f, 0.0f, 10.0f, 10.0f), plain.get());
    // With no span to be had, the face is dropped: nothing is counted and nothing fails.
    a.face().RasterizeToSpans(&target_);
    EXPECT_EQ(target_.spanCount, 0);
    // These spans were never linked to each other, so each is freed as a tree of its own. The
    // check in TearDown needs all of them back.
    for (Span* span : spans) FreeSpanTree(span);
}

TEST_F(DepthTreeTest, GroupDrawsAndEmptiesItsTreeAfterItsMeshes) {
    UseSoftwareRenderer();
    Camera camera;
    auto* target = new SoftRenderTarget();
    target->SetViewport(0, 0, kWidth - 1, kHeight - 1);
    target->SetPixelSize(1);
    target->AllocBuffers();
    // This second target draws into the fixture's buffer, so Pixel and the guard check see its
    // output. Its spans are separate, which is why its own spanCount is checked at the end.
    target->SetBuffer(buffer_.data(), kPitch);
    camera.SetRenderTarget(target);

    auto plain = Plain(80);
    ScreenFace a(Rect(0.0f, 0.0f, 10.0f, 10.0f), plain.get());
    ObjectGroup group;
    // The group takes over the node: Render frees the tree and sets the pointer to null, so the
    // test does not free it.
    group.depthTree = Node(a.face(), 1.0f);
    group.Render(&camera);
    EXPECT_EQ(group.depthTree, nullptr);
    EXPECT_EQ(DepthNodesInUse(), 0);
    // The pixels are there without a call to DrawSpans, so Render has drawn the waiting spans as
    // well.
    EXPECT_EQ(Pixel(5, 5), 80);
    EXPECT_EQ(target->spanCount, 0);
}

}  // namespace
}  // namespace softraster_test
