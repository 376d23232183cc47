// A mesh of polygons: culling, lighting, clipping, projection and drawing,
// through Direct3D or the software rasteriser.
#pragma once

#include <cstdint>
#include <vector>

#include "LIBWIN/engine/mesh/Face.h"
#include "LIBWIN/engine/mesh/MeshBase.h"

class TriMesh : public MeshBase {
  public:
    TriMesh();
    ~TriMesh() override;
    void ComputeRadius() override;
    void DrawD3D(Camera* camera) override;
    int32_t Prepare(Camera* camera) override;
    using MeshBase::CopyFrom;
    // The base copy plus faces, normals, pivot and morph settings.
    virtual void CopyFrom(const TriMesh& other);
    virtual void DrawSoftware(Camera* camera);

    // Frees the old faces; n faces pointing to this mesh, with their normals.
    void AllocFaces(int32_t n);
    void FreeFaces();
    void MarkAllFacesVisible();
    // The model-view and model-view-projection matrices for the camera, and
    // the clip positions of the source vertices (at most the mesh's count).
    void TransformToClip(const Camera& camera, const std::vector<Vec3>& source);
    // Moves the positions so the bounding box is centred on the origin.
    void Recentre();
    // Back-face culling and lighting; returns the number of faces examined.
    int32_t CullAndLight();
    void ClipAndProject(Camera* camera);
    // Projects every face unclipped.
    void ProjectToDepthTree(Camera* camera);

    // Whether the face's vertex and normal indices lie inside this mesh's arrays.
    bool FaceIsValid(const Face& face) const;

    // The normals the frame uses: the morph normals while morphing.
    const std::vector<Vec3>& ActiveNormals() const { return (flags & kMorphing) ? morphNormals : normals; }

    int32_t faceCount = 0;
    std::vector<Face> faces;
    std::vector<Vec3> normals;  // model space, one per face
    std::vector<Vec3> viewNormals;
    std::vector<Vec3> morphNormals;
    Vec3 pivot{0.0f, 0.0f, 0.0f};
    int32_t morphSource = 0;
    int32_t morphTarget = 0;
    float morphFraction = 0.0f;

  private:
    void CopyVerticesToScreen();
    bool ProjectScreenVertex(int32_t i, int32_t halfWidth, int32_t halfHeight);
};
