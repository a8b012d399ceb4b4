// What a frame would draw, counted without GL: batching, culling, shadow casters, order, shared materials.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/BillboardBatch.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderSettings.h"

namespace {
// Builds small scenes, ticks a frame loop that has a NullRenderer as a service, and compares the
// counts and the plan left by that frame with what the scene should give. The fixture supplies a
// camera 10 up and 20 back, looking at the origin, and one light, so objects near the origin are
// in view. Tests add or change objects, call Frame, then read stats() and lastPlan(); a change to
// the scene shows there only after another Frame. Materials are fetched by name through a static
// call, not through the scene.
class NullRenderFixture : public ::testing::Test {
 protected:
  NullRenderFixture() : loop(scene) {
    Time::Reset();
    loop.AddService(&renderer);
    GameObject* cam = scene.CreateGameObject("Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 10, -20});
    cam->transform().LookAt({0, 0, 0});
    camera = cam->AddComponent<Camera>();
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform().SetRotation(Math::Euler(50, 30, 0));
    light = sun->AddComponent<Light>();
  }

  // Gives a new object both components a drawn mesh needs and returns the renderer; the object
  // itself is reached through gameObject(). A parent lets a test hide or destroy the mesh through
  // its ancestor.
  MeshRenderer* Add(const char* mesh, const std::string& material, glm::vec3 pos, Transform* parent = nullptr) {
    GameObject* g = scene.CreateGameObject(material + "-" + mesh, parent);
    g->transform().SetPosition(pos);
    g->AddComponent<MeshFilter>()->SetMesh(mesh);
    MeshRenderer* r = g->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(material);
    return r;
  }
  // A fixed step of 1/60 s keeps the results independent of how fast the machine runs.
  void Frame() { loop.Tick(1.f / 60.f, 1.f / 60.f); }

  // The order of these members matters: loop is constructed from scene, so scene must be declared
  // first, and it is then destroyed after loop.
  Scene scene;
  FrameLoop loop;
  NullRenderer renderer{540, 960};
  Camera* camera = nullptr;
  Light* light = nullptr;
};
}  // namespace

TEST_F(NullRenderFixture, BatchesByMeshWhateverTheMaterial) {
  // 3 meshes x 10 materials, 300 renderers, all in view: one draw per mesh, one shadow draw per mesh.
  const char* meshes[] = {"builtin:box", "builtin:sphere", "builtin:cylinder"};
  // The remainders by 3 and by 10 pair up in all 30 ways, ten renderers for each pair, on a grid
  // with x from -5 to 4.5 and z from 0 to 7. Neighbours in creation order differ in both mesh and
  // material, so merging only adjacent equal ones would not bring the count down to 3.
  for (int i = 0; i < 300; ++i)
    Add(meshes[i % 3], "test/batch" + std::to_string(i % 10), {float(i % 20) * 0.5f - 5.f, 0.f, float(i / 20) * 0.5f});
  Frame();
  const RenderStats& s = renderer.stats();
  EXPECT_EQ(s.instances, 300);
  // Colour travels with each instance in the plan, so ten materials on one mesh need no split; a
  // split by material would give 30 draws.
  EXPECT_EQ(s.drawCalls, 3);
  EXPECT_EQ(s.shadowDrawCalls, 3);
  EXPECT_EQ(s.shadowCasters, 300);
  EXPECT_EQ(s.culled, 0);
  // Curved shapes cast their shadows with a coarse copy; the box is coarse already.
  for (const DrawBatch& b : renderer.lastPlan().shadowBatches) {
    const bool box = b.mesh == Mesh::Get("builtin:box");
    EXPECT_TRUE(box || b.mesh == Mesh::Get("builtin:sphere")->shadowMesh() || b.mesh == Mesh::Get("builtin:cylinder")->shadowMesh());
    // The coarse copy's path is the source path plus a suffix from '#', so cutting there finds the
    // full mesh to compare with. Without a '#', find gives npos, substr keeps the whole path, and
    // the mesh would be measured against itself and fail the strict comparison.
    if (!box) EXPECT_LT(b.mesh->vertexCount(), Mesh::Get(b.mesh->assetPath.substr(0, b.mesh->assetPath.find('#')))->vertexCount());
  }
}

TEST_F(NullRenderFixture, OnlyWhatTheCameraSeesIsDrawnAndDisabledRenderersAreNot) {
  MeshRenderer* inView = Add("builtin:box", "test/cull", {0, 0, 0});
  Add("builtin:box", "test/cull", {0, 0, -40});    // behind the camera
  Add("builtin:box", "test/cull", {300, 0, 0});    // far to the side
  Add("builtin:box", "test/cull", {0, 0, 1000});   // beyond the far plane
  MeshRenderer* off = Add("builtin:sphere", "test/cull", {1, 0, 0});
  off->SetEnabled(false);
  // The cone only lends its scene here. No parent is passed, so Hidden is a separate root and
  // deactivating it takes away the torus but not the cone.
  GameObject* hidden = Add("builtin:cone", "test/cull", {-1, 0, 0})->gameObject().scene()->CreateGameObject("Hidden");
  Add("builtin:torus", "test/cull", {0, 1, 0}, &hidden->transform());
  hidden->SetActive(false);
  Frame();
  EXPECT_EQ(renderer.stats().instances, 2);  // the box in view and the cone
  // Only the three boxes outside the view count as culled. The disabled sphere and the torus under
  // an inactive parent are left out before that, so they appear in neither count.
  EXPECT_EQ(renderer.stats().culled, 3);
  EXPECT_EQ(renderer.stats().drawCalls, 2);
  inView->gameObject().SetActive(false);
  off->SetEnabled(true);
  hidden->SetActive(true);
  Frame();
  EXPECT_EQ(renderer.stats().instances, 3);  // sphere, cone, torus
  EXPECT_EQ(renderer.stats().drawCalls, 3);
}

TEST_F(NullRenderFixture, ShadowCastersComeFromTheLightsBoxAndCanOptOut) {
  MeshRenderer* a = Add("builtin:box", "test/shadow", {0, 0, 0});
  MeshRenderer* b = Add("builtin:box", "test/shadow", {2, 0, 0});
  b->castShadows = false;
  // Behind the camera, out of view, yet near enough to throw a shadow into it.
  Add("builtin:box", "test/shadow", {0, 2, -22});
  Frame();
  // Both counts are 2 but cover different boxes: a and b are drawn, while a and the one behind the
  // camera cast. Culling casters by the camera's view would leave only a.
  EXPECT_EQ(renderer.stats().instances, 2);
  EXPECT_EQ(renderer.stats().shadowCasters, 2);  // a and the one behind the camera
  EXPECT_EQ(renderer.stats().shadowDrawCalls, 1);
  light->shadows = false;
  Frame();
  EXPECT_EQ(renderer.stats().shadowDrawCalls, 0);
  EXPECT_EQ(renderer.stats().shadowCasters, 0);
  light->gameObject().SetActive(false);
  Frame();
  EXPECT_FALSE(renderer.lastPlan().hasLight);
  // Without a light the colour pass goes on: a and b share a mesh and still make one draw.
  EXPECT_EQ(renderer.stats().drawCalls, 1);
  (void)a;
}

TEST_F(NullRenderFixture, SharedMaterialColourReachesEveryUserInTheNextFrame) {
  MeshRenderer* a = Add("builtin:box", "test/shared", {0, 0, 0});
  MeshRenderer* b = Add("builtin:sphere", "test/shared", {2, 0, 0});
  Add("builtin:box", "test/other", {-2, 0, 0});
  EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
  Material::Get("test/other")->SetColor({0, 0, 1, 1});
  Material::Get("test/shared")->SetColor({1, 0, 0, 1});
  // A frame is drawn in red first, so a colour kept from the first use would show up as stale in
  // the second.
  Frame();
  Material::Get("test/shared")->SetColor({0, 1, 0, 1});
  Frame();
  int green = 0, blue = 0;
  const FramePlan& plan = renderer.lastPlan();
  // Walking the batches' ranges, rather than the whole instance array, counts just the instances
  // that a colour draw uses. The box and the sphere with the shared material give green 2, the
  // other box blue 1.
  for (const DrawBatch& batch : plan.batches)
    for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
      const Color c = plan.instances[i].color;
      if (c == Color(0, 1, 0, 1)) ++green;
      if (c == Color(0, 0, 1, 1)) ++blue;
    }
  EXPECT_EQ(green, 2);
  EXPECT_EQ(blue, 1);
}

TEST_F(NullRenderFixture, TransparentOnesFollowOpaqueByOrderThenFarToNear) {
  Material* glass = Material::Get("test/glass");
  glass->transparent = true;
  Add("builtin:box", "test/opaque", {0, 0, 0});
  // Near is created before far, so drawing in creation order would fail the checks below.
  MeshRenderer* nearGlass = Add("builtin:box", "test/glass", {0, 0, -10});
  MeshRenderer* farGlass = Add("builtin:box", "test/glass", {0, 0, 10});
  MeshRenderer* ordered = Add("builtin:box", "test/glass", {0, 4, -12});  // nearest, but drawn last by order
  ordered->sortingOrder = 5;
  Frame();
  const FramePlan& plan = renderer.lastPlan();
  ASSERT_EQ(plan.batches.size(), 2u);  // one opaque box batch; the three glass boxes merge as they follow each other
  EXPECT_FALSE(plan.batches[0].transparent);
  EXPECT_TRUE(plan.batches[1].transparent);
  ASSERT_EQ(plan.batches[1].count, 3u);
  const uint32_t f = plan.batches[1].first;
  // Instance matrices are stored as rows, so the w of a row is a translation: row0.w is x and
  // row2.w is z.
  auto z = [&](uint32_t i) { return plan.instances[i].row2.w; };  // world z of each instance, in draw order
  // From the camera at (0, 10, -20) the far box is about 31.6 away and the near one about 14.1, so
  // z = 10 comes before z = -10.
  EXPECT_FLOAT_EQ(z(f), farGlass->transform().position().z);
  EXPECT_FLOAT_EQ(z(f + 1), nearGlass->transform().position().z);
  EXPECT_FLOAT_EQ(z(f + 2), ordered->transform().position().z);
  // The material does not belong to this test's scene, so the flag is put back for whoever fetches
  // it next.
  glass->transparent = false;
}

TEST_F(NullRenderFixture, MirroredInstancesGetTheirOwnBatch) {
  Add("builtin:box", "test/mirror", {0, 0, 0});
  Add("builtin:box", "test/mirror", {1, 0, 0});
  // One negative axis makes the determinant negative and reverses the triangle winding. Which
  // winding is the front is set per draw, so this box cannot share a draw with the others.
  Add("builtin:box", "test/mirror", {2, 0, 0})->transform().SetLocalScale({-1, 1, 1});
  Add("builtin:box", "test/mirror", {3, 0, 0})->transform().SetLocalScale({-1, -1, 1});  // two flips: not mirrored
  Frame();
  const FramePlan& plan = renderer.lastPlan();
  ASSERT_EQ(plan.batches.size(), 2u);
  EXPECT_FALSE(plan.batches[0].mirrored);
  EXPECT_EQ(plan.batches[0].count, 3u);
  EXPECT_TRUE(plan.batches[1].mirrored);
  EXPECT_EQ(plan.batches[1].count, 1u);
  EXPECT_EQ(plan.shadowBatches.size(), 1u) << "shadows draw both faces, so winding does not split them";
}

TEST_F(NullRenderFixture, InstantiatedCopiesDrawOnTheirOwn) {
  MeshRenderer* original = Add("builtin:capsule", "test/copy", {0, 0, 0});
  // The original is drawn once before it is copied, so that anything its renderer keeps from a
  // frame is already there when the copy is made.
  Frame();
  // glm's quaternion constructor takes w first, so this is the identity rotation.
  GameObject* copy = scene.Instantiate(original->gameObject(), glm::vec3(3, 0, 0), glm::quat(1, 0, 0, 0));
  Frame();
  EXPECT_EQ(renderer.stats().instances, 2);
  Destroy(&original->gameObject());
  // Removal is deferred to the end of a frame, so the second tick is the first one that starts
  // with the original gone.
  Frame();
  Frame();
  EXPECT_EQ(renderer.stats().instances, 1);
  const FramePlan& plan = renderer.lastPlan();
  EXPECT_FLOAT_EQ(plan.instances[0].row0.w, 3.f) << "the copy's bounds and matrix are its own";
  EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMesh(), Mesh::Get("builtin:capsule"));
}

TEST_F(NullRenderFixture, MissingMeshOrMaterialIsSafe) {
  Log::SetQuiet(true);
  GameObject* noFilter = scene.CreateGameObject("NoFilter");
  noFilter->AddComponent<MeshRenderer>()->SetSharedMaterial("test/x");
  GameObject* noMaterial = scene.CreateGameObject("NoMaterial");
  noMaterial->AddComponent<MeshFilter>()->SetMesh("builtin:box");
  MeshRenderer* r = noMaterial->AddComponent<MeshRenderer>();
  Frame();
  Log::SetQuiet(false);
  // The one instance is the box without a material, drawn with the fallback; the renderer without
  // a mesh filter adds nothing.
  EXPECT_EQ(renderer.stats().instances, 1);
  EXPECT_EQ(r->sharedMaterial(), Material::Fallback());
}

TEST_F(NullRenderFixture, BillboardsDrawOncePerBatchAndNoCameraDrawsNothing) {
  // The batches are never handed to the renderer: constructing one is enough for it to be drawn,
  // so they must stay alive across the Frame calls.
  BillboardBatch sparks, smoke;
  sparks.additive = true;
  for (int i = 0; i < 50; ++i) sparks.billboards.push_back({glm::vec3(float(i) * 0.1f, 1, 0), 0.3f, Color(1), 0.f});
  smoke.billboards.push_back({glm::vec3(0, 2, 0), 1.f, Color(0.5f), 45.f});
  smoke.billboards.push_back({glm::vec3(0, 2, -50), 1.f, Color(0.5f), 0.f});  // behind the camera
  BillboardBatch empty;
  Frame();
  // Billboards are culled one by one: 50 sparks plus the smoke in view make 51, and the smoke
  // batch still costs its draw. The empty batch costs none.
  EXPECT_EQ(renderer.stats().billboards, 51);
  EXPECT_EQ(renderer.stats().drawCalls, 2);
  smoke.visible = false;
  Frame();
  EXPECT_EQ(renderer.stats().drawCalls, 1);
  camera->SetEnabled(false);
  Frame();
  EXPECT_FALSE(renderer.lastPlan().hasCamera);
  // The sparks are still visible at this point, so the zero comes from the missing camera alone.
  EXPECT_EQ(renderer.stats().drawCalls, 0);
}

TEST_F(NullRenderFixture, EachParticleSystemWithLiveParticlesIsOneDraw) {
  auto makeSystem = [&](const char* name, bool additive, glm::vec3 pos) {
    GameObject* g = scene.CreateGameObject(name);
    g->transform().SetPosition(pos);
    ParticleSystem* ps = g->AddComponent<ParticleSystem>();
    ps->additive = additive;
    // With no emission over time and lifetimes far longer than a frame, the live count stays
    // exactly what Emit added.
    ps->rateOverTime = 0.f;
    ps->startSpeed = glm::vec2(0.f);
    ps->startLifetime = glm::vec2(10.f);
    return ps;
  };
  ParticleSystem* sparks = makeSystem("Sparks", true, {0, 1, 0});
  ParticleSystem* dust = makeSystem("Dust", false, {2, 1, 0});
  ParticleSystem* idle = makeSystem("Idle", false, {-2, 1, 0});
  makeSystem("Behind", false, {0, 1, -40})->Emit(5);  // behind the camera: nothing of it is drawn
  sparks->Emit(30);
  dust->Emit(4);
  Frame();
  ASSERT_EQ(sparks->aliveCount(), 30u);
  EXPECT_EQ(renderer.stats().billboards, 34);
  EXPECT_EQ(renderer.stats().drawCalls, 2) << "an idle system and one out of view draw nothing";
  const FramePlan& plan = renderer.lastPlan();
  ASSERT_EQ(plan.billboardDraws.size(), 2u);
  EXPECT_TRUE(plan.billboardDraws[0].additive);
  EXPECT_FALSE(plan.billboardDraws[1].additive);
  // Sparks fill the front of the shared billboard array, so its first entry is their first
  // particle, with the size packed into w.
  EXPECT_EQ(plan.billboards[0].positionSize.w, sparks->particles()[0].size);
  dust->gameObject().SetActive(false);
  Frame();
  EXPECT_EQ(renderer.stats().billboards, 30);
  (void)idle;
}

namespace {
// What happens around a render: the render itself (a service added after the renderer) and a victim's
// deferred hooks.
std::vector<std::string> gAround;
class RenderNote : public FrameService {
  void OnRender() override { gAround.push_back("render"); }
};
// AddComponent<HookNote>() passes no arguments, so the hooks report through the file-level list
// instead of a pointer to the test.
class HookNote : public Component {
  GAME_COMPONENT(HookNote)
 public:
  void OnDisable() override { gAround.push_back("OnDisable"); }
  void OnDestroy() override { gAround.push_back("OnDestroy"); }
};
}  // namespace

TEST_F(NullRenderFixture, WhatIsDestroyedInAFrameIsNotInItsRenderWhileItsHooksStillRunAfterIt) {
  RenderNote note;
  loop.AddService(&note);
  enum class Kill { Object, Ancestor, RendererAlone };
  const struct {
    const char* name;
    Kill kill;
  } cases[] = {{"the model's object", Kill::Object}, {"the group above it", Kill::Ancestor},
               {"its renderer alone", Kill::RendererAlone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* group = scene.CreateGameObject("OldGroup");
    // In the ancestor case the group is gone by the end of the round and a raw pointer would
    // dangle; Get() then returns null. In the other two cases the group survives and has to be
    // destroyed below.
    const Ref<GameObject> groupLeft(group);
    MeshRenderer* old = Add("builtin:box", "test/swap", {-2, 0, 0}, &group->transform());
    old->gameObject().AddComponent<HookNote>();
    auto* sparks = old->gameObject().AddComponent<ParticleSystem>();
    sparks->rateOverTime = 0.f;
    sparks->startSpeed = glm::vec2(0.f);
    sparks->startLifetime = glm::vec2(10.f);
    sparks->Emit(6);
    Frame();
    ASSERT_EQ(renderer.stats().instances, 1);
    ASSERT_EQ(renderer.stats().billboards, 6);

    // A model swap: the old one goes and its replacement comes in the same frame.
    gAround.clear();
    // Destroying the object or its group takes the renderer, the particles and the hooks along.
    // Destroying the renderer alone leaves the object alive with its six particles.
    if (c.kill == Kill::Object) Destroy(&old->gameObject());
    else if (c.kill == Kill::Ancestor) Destroy(group);
    else Destroy(old);
    // Made after the Destroy call but before the tick, so old and new both exist when the frame
    // starts; drawing both would give two instances.
    MeshRenderer* fresh = Add("builtin:sphere", "test/swap", {2, 0, 0});
    Frame();
    EXPECT_EQ(renderer.stats().instances, 1) << "the old model was drawn beside the new one";
    ASSERT_EQ(renderer.lastPlan().batches.size(), 1u);
    EXPECT_EQ(renderer.lastPlan().batches[0].mesh, Mesh::Get("builtin:sphere"));
    const bool objectGoes = c.kill != Kill::RendererAlone;
    EXPECT_EQ(renderer.stats().billboards, objectGoes ? 0 : 6) << "the effect goes with its object only";
    // Destroy stays deferred: the hooks run after the render, disable before destroy.
    const std::vector<std::string> hooks =
        objectGoes ? std::vector<std::string>{"render", "OnDisable", "OnDestroy"} : std::vector<std::string>{"render"};
    // With the renderer alone destroyed, HookNote sits on a living object, so only the render is
    // noted.
    EXPECT_EQ(gAround, hooks);
    if (GameObject* g = groupLeft.Get()) Destroy(g);
    Destroy(&fresh->gameObject());
    Frame();
    // An empty frame shows that nothing of this round carries over into the counts of the next.
    EXPECT_EQ(renderer.stats().instances, 0);
  }
  // Nothing waits any more: every object is drawn as usual.
  Add("builtin:box", "test/swap", {0, 0, 0});
  Frame();
  EXPECT_EQ(renderer.stats().instances, 1);
  // The note is a local while the loop belongs to the fixture and outlives the test body, so it
  // must be unregistered before it goes out of scope.
  loop.RemoveService(&note);
}

TEST_F(NullRenderFixture, FogFollowsTheBackgroundUnlessToldOtherwise) {
  GameObject* g = scene.CreateGameObject("Settings");
  RenderSettings* rs = g->AddComponent<RenderSettings>();
  camera->SetBackgroundColor({0.2f, 0.4f, 0.6f, 1});
  Frame();
  EXPECT_EQ(renderer.lastPlan().fogColor, Color(0.2f, 0.4f, 0.6f, 1));
  // Once unlinked, the fog takes its own colour while the background keeps the camera's, which
  // shows that the two are separate values in the plan.
  rs->fogUsesBackground = false;
  rs->fogColor = {1, 0, 0, 1};
  Frame();
  EXPECT_EQ(renderer.lastPlan().fogColor, Color(1, 0, 0, 1));
  EXPECT_EQ(renderer.lastPlan().background, Color(0.2f, 0.4f, 0.6f, 1));
}

// A plain TEST, since the fixture owns a renderer and Current() could then not start out null.
// That first check also needs renderers made by earlier tests to be gone.
TEST(Renderer, CurrentIsTheLatestLiveOne) {
  EXPECT_EQ(Renderer::Current(), nullptr);
  {
    NullRenderer a;
    EXPECT_EQ(Renderer::Current(), &a);
    {
      NullRenderer b;
      EXPECT_EQ(Renderer::Current(), &b);
    }
    // Destroying the newest renderer must bring back the one before it, so remembering just the
    // latest and clearing it would not do.
    EXPECT_EQ(Renderer::Current(), &a);
  }
  EXPECT_EQ(Renderer::Current(), nullptr);
}
