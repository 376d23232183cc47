// Vertex arrays, placement, bounds and copies of meshes.
#include <gtest/gtest.h>

#include "LIBWIN/engine/mesh/TriMesh.h"
#include "tests/support/TestDevice.h"

namespace {

// Replaces the vertex arrays and sets only the positions; normals and faces are left for each test
// to set up.
void Fill(TriMesh& mesh, std::initializer_list<Vec3> points) {
    mesh.AllocVertices(static_cast<int32_t>(points.size()));
    size_t i = 0;
    for (const Vec3& p : points) mesh.positions[i++] = p;
}

TEST(MeshGeometry, AllocationSizesEveryArrayAndTheScreenVertices) {
    TriMesh mesh;
    EXPECT_EQ(mesh.kind, kMeshTriangles);
    EXPECT_EQ(mesh.index, -1);
    EXPECT_EQ(mesh.averageLight, 1);
    mesh.AllocVertices(10);
    EXPECT_EQ(mesh.vertexCount, 10);
    // Three screen vertices per mesh vertex plus 100 spare, which leaves room for those that
    // clipping adds: 3 x 10 + 100.
    EXPECT_EQ(mesh.screenCapacity, 130);
    EXPECT_EQ(mesh.screen.size(), 130u);
    EXPECT_EQ(mesh.screenCount, 0);
    EXPECT_EQ(mesh.morphPositions.size(), 10u);
    EXPECT_EQ(mesh.faceUseCounts.size(), 10u);
    mesh.AllocFaces(4);
    ASSERT_EQ(mesh.faceCount, 4);
    EXPECT_EQ(mesh.faces[3].index, 3);
    // Each face starts out owning the normal with its own index, so ComputeNormal on one face does
    // not overwrite another's.
    EXPECT_EQ(mesh.faces[3].normalIndex, 3);
    EXPECT_EQ(mesh.faces[3].mesh, &mesh);
    EXPECT_EQ(mesh.viewNormals.size(), 4u);
    mesh.FreeVertices();
    mesh.FreeFaces();
    EXPECT_EQ(mesh.vertexCount, 0);
    EXPECT_EQ(mesh.faceCount, 0);
    EXPECT_TRUE(mesh.screen.empty());
}

TEST(MeshGeometry, RadiusIsHalfTheBoxDiagonalAndRecentreCentresTheBox) {
    TriMesh mesh;
    Fill(mesh, {{1.0f, 2.0f, 3.0f}, {3.0f, 6.0f, 7.0f}, {2.0f, 4.0f, 3.0f}});
    mesh.ComputeRadius();
    // The diagonal is sqrt(4 + 16 + 16) = 6, and half of it is the radius.
    EXPECT_FLOAT_EQ(mesh.radius, 3.0f);  // box 2 x 4 x 4
    mesh.Recentre();
    // The box centre (2, 4, 5) is subtracted from each position. Moving the points leaves the size
    // of the box, and so the radius, unchanged.
    EXPECT_FLOAT_EQ(mesh.positions[0].x, -1.0f);
    EXPECT_FLOAT_EQ(mesh.positions[1].y, 2.0f);
    EXPECT_FLOAT_EQ(mesh.positions[2].z, -2.0f);
    EXPECT_FLOAT_EQ(mesh.radius, 3.0f);

    TriMesh empty;
    empty.ComputeRadius();
    // Without vertices there is no box to measure, and the radius must be plain zero.
    EXPECT_FLOAT_EQ(empty.radius, 0.0f);
}

TEST(MeshGeometry, VertexPositionFollowsTheModelMatrixAndTheMorph) {
    TriMesh mesh;
    Fill(mesh, {{1.0f, 0.0f, 0.0f}});
    mesh.morphPositions[0] = Vec3(0.0f, 5.0f, 0.0f);
    Mat4 move = Mat4::Identity();
    move.Translate(10.0f, 0.0f, 0.0f);
    mesh.Transform(move);
    mesh.Transform(move);
    // Transform adds to the model matrix, so two calls move by 20, while the stored position stays
    // at x = 1.
    EXPECT_FLOAT_EQ(mesh.GetVertexPosition(0).x, 21.0f);
    mesh.flags |= MeshBase::kMorphing;
    // The morph position replaces the stored one rather than adding to it: 0 + 20, not 1 + 20.
    EXPECT_FLOAT_EQ(mesh.GetVertexPosition(0).x, 20.0f);
    EXPECT_FLOAT_EQ(mesh.GetVertexPosition(0).y, 5.0f);

    mesh.flags = 0;
    mesh.TransformVertices(move);
    // TransformVertices rewrites the stored positions themselves, and the two earlier model moves
    // do not show here: 1 + 10.
    EXPECT_FLOAT_EQ(mesh.positions[0].x, 11.0f);
}

TEST(MeshGeometry, FaceNormalFollowsTheStoredVertexOrder) {
    TriMesh mesh;
    Fill(mesh, {{0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {2.0f, 0.0f, 0.0f}});
    mesh.AllocFaces(2);
    mesh.faces[0].vertices[0] = 0;
    mesh.faces[0].vertices[1] = 1;
    mesh.faces[0].vertices[2] = 2;
    mesh.faces[1].vertices[0] = 0;
    mesh.faces[1].vertices[1] = 2;
    mesh.faces[1].vertices[2] = 1;
    mesh.faces[0].ComputeNormal();
    mesh.faces[1].ComputeNormal();
    // The normal is (p1 - p0) x (p2 - p0), scaled to unit length: (0,2,0) x (2,0,0) = (0,0,-4).
    // Swapping the last two corners flips its sign, and with it the side that counts as the front.
    EXPECT_FLOAT_EQ(mesh.normals[0].z, -1.0f);
    EXPECT_FLOAT_EQ(mesh.normals[1].z, 1.0f);
}

TEST(MeshGeometry, CopyTakesArraysAndFacesAndMarksTheIndex) {
    TriMesh source;
    source.index = 5;
    source.name = "HULL";
    Fill(source, {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, 9.0f}});
    source.AllocFaces(1);
    source.faces[0].tag = 2;
    TriMesh copy;
    copy.CopyFrom(source);
    // A copy keeps the source's index with the top bit set, which tells it apart from the
    // original.
    EXPECT_EQ(copy.index, static_cast<int32_t>(0x80000005u));
    EXPECT_EQ(copy.name, "HULL");
    EXPECT_FLOAT_EQ(copy.positions[2].y, 8.0f);
    ASSERT_EQ(copy.faceCount, 1);
    // The back pointer must name the copy; a plain face copy would still point into the source
    // mesh.
    EXPECT_EQ(copy.faces[0].mesh, &copy);
    EXPECT_EQ(copy.faces[0].tag, 2);
    // The copy is not linked into a list.
    EXPECT_EQ(copy.next, nullptr);
}

TEST(MeshGeometry, UnclippedProjectionTakesEveryFaceWhole) {
    auto camera = MakeGameCamera();
    TriMesh mesh;
    // Wider than the view: projected as it is, beyond the screen edges.
    Fill(mesh, {{-50.0f, 0.0f, 10.0f}, {0.0f, 1.0f, 10.0f}, {50.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -5.0f}});
    mesh.AllocFaces(2);
    mesh.faces[0].vertices[0] = 0;
    mesh.faces[0].vertices[1] = 1;
    mesh.faces[0].vertices[2] = 2;
    // A corner behind the eye has no place on the screen.
    mesh.faces[1].vertices[0] = 0;
    mesh.faces[1].vertices[1] = 1;
    mesh.faces[1].vertices[2] = 3;
    mesh.MarkAllFacesVisible();
    // Prepare is not called here, so the matrix and clip positions it would have left behind are
    // filled in by hand before projecting.
    mesh.modelViewProjection = camera->projection;
    for (int i = 0; i < 4; ++i) {
        mesh.clipPositions[static_cast<size_t>(i)] =
            Vec3MulMat4(mesh.positions[static_cast<size_t>(i)], camera->projection);
    }
    mesh.ProjectToDepthTree(camera.get());
    EXPECT_EQ(mesh.faces[0].draw, 1u);
    EXPECT_EQ(mesh.faces[0].clippedCount, 3);
    // With no clipping, the x of -50 at depth 10 lands far left of the screen instead of being cut
    // at its edge.
    EXPECT_LT(mesh.screen[0].sx, 0.0f);
    EXPECT_GT(mesh.screen[2].sx, 640.0f);
    // One corner behind the eye is enough to drop the whole face, although it was marked visible
    // before.
    EXPECT_EQ(mesh.faces[1].draw, 0u);
}

// A vertex made by clipping lies on the plane, with texture coordinates,
// light and colour interpolated along its edge.
TEST(MeshGeometry, ClippingInterpolatesTheNewVertices) {
    TriMesh mesh;
    mesh.AllocVertices(3);
    mesh.AllocFaces(1);
    struct Corner {
        Vec3 view;
        float u, v, light, red;
    };
    const Corner corners[] = {
        {{-1, 0, 10}, 0.0f, 0.0f, 0.0f, 0.0f},
        {{1, 0, 10}, 1.0f, 2.0f, 1.0f, 1.0f},
        {{1, 1, 10}, 1.0f, 0.0f, 0.5f, 0.5f},
    };
    for (int i = 0; i < 3; ++i) {
        ScreenVertex& s = mesh.screen[static_cast<size_t>(i)];
        s.view = corners[i].view;
        s.u = corners[i].u;
        s.v = corners[i].v;
        s.light = corners[i].light;
        s.r = s.g = s.b = s.a = corners[i].red;
    }
    // Clipping appends its new vertices from this count on, so it must cover the three corners or
    // they would be overwritten.
    mesh.screenCount = 3;
    Face& face = mesh.faces[0];
    face.clippedCount = 3;
    for (int k = 0; k < 3; ++k) face.clipped[k] = k;

    // Keep x >= 0: both edges into vertex 0 are cut halfway.
    ASSERT_EQ(face.ClipToPlane(Plane{{1.0f, 0.0f, 0.0f}, 0.0f}), 4);
    ASSERT_EQ(mesh.screenCount, 5);
    // The new list is entry point, 1, 2, exit point. The entry lies halfway from vertex 0 to 1, so
    // v is (0 + 2) / 2 = 1.
    const ScreenVertex& in = mesh.screen[static_cast<size_t>(face.clipped[0])];
    const ScreenVertex& out = mesh.screen[static_cast<size_t>(face.clipped[3])];
    EXPECT_EQ(face.clipped[1], 1);
    EXPECT_EQ(face.clipped[2], 2);
    EXPECT_FLOAT_EQ(in.view.x, 0.0f);
    EXPECT_FLOAT_EQ(in.u, 0.5f);
    EXPECT_FLOAT_EQ(in.v, 1.0f);
    EXPECT_FLOAT_EQ(in.light, 0.5f);
    EXPECT_FLOAT_EQ(in.r, 0.5f);
    // A new vertex has only a view position so far and must still be projected to the screen.
    EXPECT_EQ(in.projected, 0);
    EXPECT_FLOAT_EQ(out.view.x, 0.0f);
    EXPECT_FLOAT_EQ(out.view.y, 0.5f);
    EXPECT_FLOAT_EQ(out.u, 0.5f);
    EXPECT_FLOAT_EQ(out.v, 0.0f);
    // The exit lies halfway from vertex 2 to 0: (0.5 + 0) / 2.
    EXPECT_FLOAT_EQ(out.light, 0.25f);
    EXPECT_FLOAT_EQ(out.a, 0.25f);
}

}  // namespace
