// Materials and meshes from data files: found by path as the same shared instance, drawn from prefabs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"

namespace {
// Builds a small asset directory on disk for each test, opens an AssetDatabase on it, and deletes
// both afterwards. One test reaches materials and meshes by path, through the database and through
// the static Get functions, and expects one shared instance. The other instantiates a prefab into
// a scene, ticks the loop and reads the plan the null renderer kept. The JSON has to be written
// before the loads, and its paths are relative to root.
class RenderAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test binaries running at the same time apart; tests in one process
    // reuse the name, so TearDown must empty it.
    root = std::filesystem::temp_directory_path() / ("render_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "materials");
    std::filesystem::create_directories(root / "meshes");
    std::filesystem::create_directories(root / "prefabs");
    Write("materials/Floor.json", R"({"type": "Material", "color": [0.2, 0.4, 0.6, 1], "unlit": true})");
    Write("meshes/Tri.json", R"({"type": "Mesh", "positions": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2]})");
    Write("meshes/Ball.json", R"({"type": "Mesh", "primitive": "sphere"})");
    // One position but indices up to 2: valid JSON whose geometry is out of range.
    Write("meshes/Bad.json", R"({"type": "Mesh", "positions": [[0,0,0]], "indices": [0,1,2]})");
    Write("prefabs/Prop.json", R"({"type": "Prefab", "name": "Prop", "components": [
        {"type": "MeshFilter", "primitive": "box"},
        {"type": "MeshRenderer", "material": "materials/Floor.json", "sortingOrder": 3, "castShadows": false}]})");
    db = std::make_unique<AssetDatabase>(root.string());
  }
  void TearDown() override {
    db.reset();
    std::filesystem::remove_all(root);
  }
  // A stream does not create directories, so SetUp makes them first; the temporary closes at the
  // end of the statement, which flushes the text.
  void Write(const char* rel, const char* text) { std::ofstream(root / rel) << text; }

  std::filesystem::path root;
  std::unique_ptr<AssetDatabase> db;
};
}  // namespace

TEST_F(RenderAssets, MaterialsAndMeshesLoadAsTheSharedInstanceOfTheirPath) {
  Material* floor = db->Load<Material>("materials/Floor.json");
  ASSERT_NE(floor, nullptr) << (db->result().errors.empty() ? "" : db->result().errors[0]);
  EXPECT_EQ(floor->GetColor(), Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_TRUE(floor->unlit);
  EXPECT_EQ(Material::Get("materials/Floor.json"), floor) << "by path, code and data reach one material";

  Mesh* tri = Mesh::Get("meshes/Tri.json");  // loaded through the database on first use
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->indexCount(), 3u);
  // The maximum is taken per axis, so (1,0,0) and (0,1,0) give (1,1,0), which is no vertex of the
  // triangle.
  EXPECT_EQ(tri->boundsMax(), glm::vec3(1, 1, 0));
  Mesh* ball = db->Load<Mesh>("meshes/Ball.json");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->vertexCount(), Mesh::Get("builtin:sphere")->vertexCount());

  Log::SetQuiet(true);
  Mesh* bad = db->Load<Mesh>("meshes/Bad.json");
  Log::SetQuiet(false);
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->indexCount(), 0u) << "bad geometry is refused and draws nothing";
  EXPECT_TRUE(db->result().ok()) << "the file itself is well formed";
}

TEST_F(RenderAssets, APrefabsRendererDrawsWithItsDataMaterial) {
  GameObject* prop = db->LoadPrefab("prefabs/Prop.json");
  ASSERT_NE(prop, nullptr) << (db->result().errors.empty() ? "" : db->result().errors[0]);
  Scene scene;
  FrameLoop loop(scene);
  NullRenderer renderer(540, 960);
  loop.AddService(&renderer);
  GameObject* cam = scene.CreateGameObject("Camera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  GameObject* copy = scene.Instantiate(*prop, glm::vec3(0.f), glm::quat(1, 0, 0, 0));
  MeshRenderer* r = copy->GetComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sortingOrder, 3);
  EXPECT_FALSE(r->castShadows);
  loop.Tick(1.f / 60.f, 1.f / 60.f);
  ASSERT_EQ(renderer.stats().instances, 1);
  EXPECT_EQ(renderer.lastPlan().batches[0].mesh, Mesh::Get("builtin:box"));
  // Loading again yields the shared material, so the copy already in the scene changes colour too;
  // the plan shows it after another Tick.
  db->Load<Material>("materials/Floor.json")->SetColor({1, 0, 0, 1});
  loop.Tick(1.f / 60.f, 1.f / 60.f);
  EXPECT_EQ(renderer.lastPlan().instances[0].color, Color(1, 0, 0, 1));
  // The flags travel as a float in emission.a, hence the cast before masking; the bit comes from
  // "unlit" in Floor.json.
  EXPECT_EQ(int(renderer.lastPlan().instances[0].emission.a) & kUnlit, kUnlit);
}
