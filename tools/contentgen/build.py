#!/usr/bin/env python3
"""Writes the game's content under assets/: materials, rooms and their catalogue, props, heroes, enemies and
their state graphs, animation clips and controllers, particle effects, sound patches and catalogue, the data
assets and the main scene. The files are the game's editor data; change them here and run this again
(python3 tools/contentgen/build.py), then run test_content."""
import sys

import common
import materials
import level
import characters
import anims
import effects
import sounds
import data
import scene
import icons


def main():
    materials.define(level.PRESETS[0])
    characters.define_materials()
    level.write()
    characters.write()
    anims.write()
    effects.write()
    sounds.write()
    data.write()
    icons.write()
    scene.write()
    materials.write()
    print("contentgen: %d files written under assets/" % len(common.written()))


if __name__ == "__main__":
    sys.exit(main())
