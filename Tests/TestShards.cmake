# Written by scripts/test-shards from a measured ctest run: per test
# registration its shard count, its seconds in all and the first test of each
# shard after the first, so that each shard takes about the same time
# (at most about 45 s where one test alone does not take longer).
# Registrations without a row run as one shard of about a second.
set(VELMO_TEST_SHARDS_ClassesEditorTests 1 24)
set(VELMO_TEST_SHARDS_ClassesEffectsTests 1 9)
set(VELMO_TEST_SHARDS_ClassesEffectsTests.ES2 1 10)
set(VELMO_TEST_SHARDS_ClassesGameDataTests 1 5)
set(VELMO_TEST_SHARDS_ClassesMetalTests 1 10)
set(VELMO_TEST_SHARDS_ClassesNavigationTests 1 5)
set(VELMO_TEST_SHARDS_ClassesPhysicsTests 1 8)
set(VELMO_TEST_SHARDS_ClassesPlayerTests 2 56 "NamedScenesTest.EachSceneTheDocsNameStartsOnItsOwnAndShowsWhatTheySay")
set(VELMO_TEST_SHARDS_ClassesRenderThreadTests 1 9)
set(VELMO_TEST_SHARDS_ClassesRenderThreadTests.ES2 1 3)
set(VELMO_TEST_SHARDS_ClassesSampleTests 2 75 "SampleTerrainTest.TheCameraFliesOverTheSplattedTerrainOnTheGles3Device")
set(VELMO_TEST_SHARDS_ClassesSampleTests.ES2 1 27)
set(VELMO_TEST_SHARDS_ClassesScreensTests 2 54 "MapPopupsPlayerTest.EachNoticeOfTheMapSaysWhatItIsForAndClosesByItsButton")
set(VELMO_TEST_SHARDS_ClassesServicesTests 1 3)
set(VELMO_TEST_SHARDS_ClassesStageSoundTests 1 5)
set(VELMO_TEST_SHARDS_ClassesStageTests 9 371 "StageEffectCapturePlayerTest.TheEmptyCaptureWaitsAFrameAndChangesNothing" "Shipped/StageEffectsPlayerTest.TheEndsEffectShowsATenthOfASecondLater/ArrowBlood" "Shipped/StageFramingPlayerTest.AfterTheOpeningThePlayerAndItsNeighboursAreOnScreenClearOfTheHud/Stage2Wide" "OnTheSecondMap/ShippedStageSolved.CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet/Stage107" "OnTheThirdMap/ShippedStageSolved.CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet/Stage205" "OnTheFourthMap/ShippedStageSolved.CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet/Stage303" "OnTheFourthMap/ShippedStageSolved.CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet/Stage309" "OneStageOfEachEpisode/SolvedRouteReplayPlayerTest.FromTheMapTheSolversMovesWinTheStageWithThePredictedStars/Stage303")
set(VELMO_TEST_SHARDS_ClassesStartupTests 1 6)
set(VELMO_TEST_SHARDS_ClassesUILayoutTests 1 5)
set(VELMO_TEST_SHARDS_ClassesWebTests 1 6)
set(VELMO_TEST_SHARDS_GameDataTests 1 6)
set(VELMO_TEST_SHARDS_GameStageTests 1 7)
set(VELMO_TEST_SHARDS_RuntimeObjectsTests 1 3)
set(VELMO_TEST_SHARDS_RuntimeRenderingGlesTests 1 3)
set(VELMO_TEST_SHARDS_RuntimeRenderingGlesTests.Threaded 1 3)
