"""The development stage launcher, "StageLauncher"."""

from .scene import behaviour, call, calls_button, image, Scene, text


def write_stage_launcher():
    s = Scene("level5.level")
    s.camera([0.1, 0.1, 0.1, 1])
    s.plain("Stage Launcher", [behaviour("Stage Launcher", "StageSelector", {})])
    # Along the foot of the screen, clear of the typed launcher: a button
    # a stage (its number on it), and one that plays again the stage chosen
    # last (stage 1 before any).
    s.canvas()
    for i, (label, stage) in enumerate((("1", 1), ("2", 2), ("3", 3), ("10000", 10000))):
        n = "Launch Stage %s" % label
        s.ui(n, "Canvas", (-480 + 200 * i, -290), (170, 100),
             [image(n, None, (0.3, 0.45, 0.7, 1)), calls_button(n, [call(n + "/ZombieUIButtonStageSelect",
                                                                         "StartGame")]),
              behaviour(n, "ZombieUIButtonStageSelect", {"stageNumber": stage})])
        s.ui(n + " Label", n, (0, 0), (170, 100), [text(n + " Label", label, 44)])
    n = "Launch Selected"
    s.ui(n, "Canvas", (400, -290), (200, 100),
         [image(n, None), calls_button(n, [call(n + "/ZombieUIButtonStartGame", "OnClick"),
                                                 call(n + "/ZombieUIButtonStartGame", "SceneChange")]),
          behaviour(n, "ZombieUIButtonStartGame", {})])
    s.write()
