// One colour scheme of a level: the seven colours the generator writes into the shared world materials.
#pragma once
#include "platform/core/FieldVisitor.h"

// Carries a set of plain colour values from the data to whoever paints the level. The getters
// return references into the preset, so these last no longer than the preset itself.
struct WorldColorPresset {
  Color fogColor{1.f};
  Color floorColor{1.f};
  Color bridgeColor{1.f};
  Color startColor{1.f};
  Color finishColor{1.f};
  Color wallColor{1.f};
  Color columnColor{1.f};

  const Color& GetFogColor() const { return fogColor; }
  const Color& GetFloorColor() const { return floorColor; }
  const Color& GetBridgeColor() const { return bridgeColor; }
  const Color& GetStartColor() const { return startColor; }
  const Color& GetFinishColor() const { return finishColor; }
  const Color& GetWallColor() const { return wallColor; }
  const Color& GetColumnColor() const { return columnColor; }

  // The strings are the keys used in the data; changing one cuts existing presets off from that
  // field, which then keeps its default.
  void Reflect(FieldVisitor& v) {
    Visit(v, "fogColor", fogColor);
    Visit(v, "floorColor", floorColor);
    Visit(v, "bridgeColor", bridgeColor);
    Visit(v, "startColor", startColor);
    Visit(v, "finishColor", finishColor);
    Visit(v, "wallColor", wallColor);
    Visit(v, "columnColor", columnColor);
  }
};
