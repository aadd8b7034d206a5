# Written by scripts/test-shards from a measured ctest run: per test
# registration its shard count, its seconds in all and the first test of each
# shard after the first, so that each shard takes about the same time
# (at most about 45 s where one test alone does not take longer).
# Registrations without a row run as one shard of about a second.
set(VELMO_TEST_SHARDS_ClassesEditorTests 1 28)
set(VELMO_TEST_SHARDS_ClassesEffectsTests 1 11)
set(VELMO_TEST_SHARDS_ClassesEffectsTests.ES2 1 10)
set(VELMO_TEST_SHARDS_ClassesGameDataTests 1 10)
set(VELMO_TEST_SHARDS_ClassesMetalTests 1 12)
set(VELMO_TEST_SHARDS_ClassesNavigationTests 1 3)
set(VELMO_TEST_SHARDS_ClassesPhysicsTests 1 9)
set(VELMO_TEST_SHARDS_ClassesPlayerTests 2 59 "NamedScenesTest.EachSceneTheDocsNameStartsOnItsOwnAndShowsWhatTheySay")
set(VELMO_TEST_SHARDS_ClassesRenderThreadTests 1 10)
set(VELMO_TEST_SHARDS_ClassesRenderThreadTests.ES2 1 4)
set(VELMO_TEST_SHARDS_ClassesSampleTests 3 117 "SamplePhysicsRunTest.TheStridersWalkOnTheirAnimatorsRootMotionTheDynamicOneOnItsTrack" "SampleUITest.TheSliderTogglesListAndScrollbarFollowTheTouches")
set(VELMO_TEST_SHARDS_ClassesSampleTests.ES2 1 34)
set(VELMO_TEST_SHARDS_ClassesScreensTests 2 62 "StoryWordsPlayerTest.EveryPageOfEveryStoryShowsItsWholeWordsInEachLanguage")
set(VELMO_TEST_SHARDS_ClassesServicesTests 1 3)
set(VELMO_TEST_SHARDS_ClassesStageSoundTests 1 4)
set(VELMO_TEST_SHARDS_ClassesStageTests 10 421 "StageTrapPlayerTest.TheSecondStepLandsOnAnElectricTrapAsItSwitchesOn" "Shipped/StageEffectsPlayerTest.TheEndsEffectShowsATenthOfASecondLater/ElectricSparks" "Shipped/StageFramingPlayerTest.AfterTheOpeningThePlayerAndItsNeighboursAreOnScreenClearOfTheHud/Stage1Wide" "OnTheSecondMap/ShippedStageSolved.CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet/Stage104" "OnTheThirdMap/ShippedStageSolved.CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet/Stage202" "OnTheThirdMap/ShippedStageSolved.CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet/Stage210" "OnTheFourthMap/ShippedStageSolved.CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet/Stage304" "OnTheFourthMap/ShippedStageSolved.CanBeWonWithinItsTurnMissionAndEveryMissionCanBeMet/Stage310" "ShippedStages/StageWinPlayerTest.ReplayedSwipesWinTheStageAndStoreItsClearRecord/Stage3")
set(VELMO_TEST_SHARDS_ClassesStartupTests 1 6)
set(VELMO_TEST_SHARDS_ClassesUILayoutTests 1 6)
set(VELMO_TEST_SHARDS_ClassesWebTests 1 9)
set(VELMO_TEST_SHARDS_GameDataTests 1 8)
set(VELMO_TEST_SHARDS_GameStageTests 1 6)
set(VELMO_TEST_SHARDS_RuntimeObjectsTests 1 3)
set(VELMO_TEST_SHARDS_RuntimeRenderingGlesTests 1 3)
set(VELMO_TEST_SHARDS_RuntimeRenderingGlesTests.Threaded 1 3)
