// A world, a scratch folder for model files, and helpers to load them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LIBWIN/D3DFrame/d3dtextr.h"
#include "LIBWIN/engine/anim/KeyframeSet.h"
#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"
#include "LIBWIN/engine/scene/World.h"
#include "ModelWriter.h"

// Gives each test its own world and folder, as the test framework builds a new fixture object for
// every test. That does not cover the globals the loader uses, which TearDown puts back.
class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterised tests contain a slash, which would otherwise become an extra
        // folder level.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id and the test name keep runs at the same time from sharing a folder.
        dir_ = std::filesystem::temp_directory_path() / ("loader-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(dir_);
        UseSoftwareRenderer();
    }
    void TearDown() override {
        FreeAllTextures();
        UseSoftwareRenderer();
        AnimationFlags = 0;
        std::filesystem::remove_all(dir_);
    }

    std::string Save(const std::string& file, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir_ / file).string();
        modelwriter::SaveFile(path, bytes);
        return path;
    }
    std::string Save(const std::string& file, const modelwriter::Chunk& root) {
        return Save(file, modelwriter::Serialize(root));
    }

    // Flag 1 asks for texture maps and 2 for keyframes. The default file name is reused, so a
    // second load in one test overwrites the first file.
    int32_t Load(const modelwriter::Chunk& root, ObjectGroup* group = nullptr, uint32_t flags = 3,
                 const std::string& file = "model.lmo") {
        return world_.LoadModel(Save(file, root).c_str(), group, flags);
    }

    // The group the last load created (the newest of the world's list).
    ObjectGroup* LastGroup() const { return world_.groups.last; }

    // Names are stored in upper case and must be passed that way. The kind is checked before the
    // cast, so a mesh of another kind gives null as well.
    static TriMesh* Mesh(const ObjectGroup* group, const char* name) {
        MeshBase* mesh = group->FindMesh(name);
        return mesh != nullptr && mesh->kind == kMeshTriangles ? static_cast<TriMesh*>(mesh) : nullptr;
    }

    std::filesystem::path dir_;
    World world_;
};
