# Written by scripts/test-shards from a measured ctest run: per test
# registration its shard count, its seconds in all and the first test of each
# shard after the first, so that each shard takes about the same time
# (at most about 45 s where one test alone does not take longer).
# Registrations without a row run as one shard of about a second.
set(VELMO_TEST_SHARDS_ClassesEditorTests 1 27)
set(VELMO_TEST_SHARDS_ClassesEffectsTests 1 11)
set(VELMO_TEST_SHARDS_ClassesEffectsTests.ES2 1 13)
set(VELMO_TEST_SHARDS_ClassesGameDataTests 1 4)
set(VELMO_TEST_SHARDS_ClassesPhysicsTests 1 4)
set(VELMO_TEST_SHARDS_ClassesPlayerTests 4 104 "NamedScenesTest.EachSceneTheDocsNameStartsOnItsOwnAndShowsWhatTheySay" "PlayerProcessTest.KoreanAndJapaneseTextsDrawTheirGlyphsAndTheirDigits" "PlayerProcessTest.ThePlayerStartsFromTheDataTheBuildWroteAndNeedsIt")
set(VELMO_TEST_SHARDS_ClassesRenderThreadTests 1 11)
set(VELMO_TEST_SHARDS_ClassesSampleTests 1 22)
set(VELMO_TEST_SHARDS_ClassesSampleTests.ES2 1 8)
set(VELMO_TEST_SHARDS_ClassesScreensTests 4 134 "FirstLaunchPlayerTest.AFirstLaunchGoesFromTheLogoThroughThePrologueToTheFirstStage" "RefusedSpotFilePlayerTest.TheMapOfARefusedStoredSpotFileIsTheShippedCopysAndReplacesIt" "TitleScreenPlayerTest.ZombiesTakeTurnsInFrontTheDriftTurnsAtItsEndAndTheFrontLayerStaysFaint")
set(VELMO_TEST_SHARDS_ClassesScriptsTests 1 3)
set(VELMO_TEST_SHARDS_ClassesStageSoundTests 1 5)
set(VELMO_TEST_SHARDS_ClassesStageTests 9 365 "StageEndPlayerTest.NineSwipesUpWinTheStageAndStoreItsClearRecord" "Kinds/ZombieKindCatchPlayerTest.PlaysItsOwnDeathOnThePlayersTile/runner" "OnTheSecondMap/ShippedStageSolved.CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet/Stage106" "OnTheThirdMap/ShippedStageSolved.CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet/Stage209" "OnTheFourthMap/ShippedStageSolved.CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet/Stage310" "Stage5/StageTipPlayerTest.ATapOnTheBoardOpensTheTipPopup/WithinFifteenPoints" "Shipped/StageEffectsPlayerTest.TheEndsEffectShowsATenthOfASecondLater/CaughtBlood" "Shipped/StageFramingPlayerTest.AfterTheOpeningThePlayerAndItsNeighboursAreOnScreenClearOfTheHud/Stage1FourByThree")
set(VELMO_TEST_SHARDS_ClassesStartupTests 1 6)
set(VELMO_TEST_SHARDS_ClassesUILayoutTests 1 5)
set(VELMO_TEST_SHARDS_ClassesWebTests 1 7)
set(VELMO_TEST_SHARDS_GameDataTests 1 8)
set(VELMO_TEST_SHARDS_GameStageTests 1 5)
set(VELMO_TEST_SHARDS_RuntimeGfxDeviceGlesTests 1 3)
set(VELMO_TEST_SHARDS_RuntimeObjectsTests 1 3)
set(VELMO_TEST_SHARDS_RuntimeRenderingGlesTests 1 3)
set(VELMO_TEST_SHARDS_RuntimeRenderingGlesTests.ES2 1 3)
set(VELMO_TEST_SHARDS_RuntimeRenderingGlesTests.Threaded 1 3)
