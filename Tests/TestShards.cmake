# How many shards each test registration runs as, and the CPU seconds it
# took whole (measured under load; a quiet core takes about as long). A
# shard should stay under a minute on a quiet core; ctest starts the
# longest shards first on a fresh build folder from these seconds.
# Registrations without a row run as one shard of about a second.
set(VELMO_TEST_SHARDS_ClassesEditorTests 2 69)
set(VELMO_TEST_SHARDS_ClassesEffectsTests 1 13)
set(VELMO_TEST_SHARDS_ClassesEffectsTests.ES2 1 13)
set(VELMO_TEST_SHARDS_ClassesPlayerTests 3 100)
set(VELMO_TEST_SHARDS_ClassesSampleTests 1 22)
set(VELMO_TEST_SHARDS_ClassesSampleTests.ES2 1 9)
set(VELMO_TEST_SHARDS_ClassesScreensTests 14 700)
set(VELMO_TEST_SHARDS_ClassesStageSoundTests 1 4)
set(VELMO_TEST_SHARDS_ClassesStageTests 28 720)
set(VELMO_TEST_SHARDS_ClassesUILayoutTests 1 3)
set(VELMO_TEST_SHARDS_GameStageTests 1 4)
set(VELMO_TEST_SHARDS_RuntimeObjectsTests 1 4)
set(VELMO_TEST_SHARDS_RuntimeRenderingGlesTests 1 4)
set(VELMO_TEST_SHARDS_RuntimeRenderingGlesTests.Threaded 1 4)
set(VELMO_TEST_SHARDS_TestShardsLeakFixture 2 1)
