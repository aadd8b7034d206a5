#!/usr/bin/env python3
"""Writes the content sources of the game's screens before the stage:

  Content/Art/screens.sheet.json          placeholder art, one 32 x 32 cell a sprite
  Content/Data/sharedassets3.assets.json  the screens' assets: atlas, sprites, clips,
                                          the screens' script assets and the spot prefab
  Content/Data/level2.level.json          the scene "MainMenu"
  Content/Data/level3.level.json          the scene "StageSelect"
  Content/Data/level5.level.json          the development stage launcher
  Content/Art/stories.sheet.json, Content/Art/ui.sheet.json and the pictures
  in Content/Data/resources.assets.json (their keys in mainData's resource index)

The logo scene is scene 0 and lives in mainData (Content/Data/mainData.json).
Each screen is a module of screens/: main_menu, stage_select (with
menu_screens, the map's collection, costume, options and credits),
stage_screens (the stage's interface, which tools/StageContent puts in the
"Stage" scene) and launcher; assets writes the screens' assets file,
ui_resources the story and interface sheets and their pictures, art the
sprites' shapes, scene what every screen is built of.
Run it again after changing it: python3 tools/ScreensContent/make_screens_content.py
"""
from screens.assets import write_assets
from screens.launcher import write_stage_launcher
from screens.main_menu import write_main_menu
from screens.stage_screens import (stage_camera_vignette, stage_effect_shaders, stage_intro_objects,  # noqa: F401
                                   stage_screens_objects)
from screens.stage_select import write_stage_select
from screens.ui_resources import write_ui_resources

if __name__ == "__main__":
    write_ui_resources()
    write_stage_launcher()
    write_assets()
    write_main_menu()
    write_stage_select()
