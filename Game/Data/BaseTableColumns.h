#pragma once
// The columns of the game's data tables, one list per table:
// X(key field, typed-record field, column name, kind), in column order.
// Kind Text is a text, Int a signed 32-bit integer, Bool a flag. Key classes,
// typed records, loaders and key lists are all made from these lists, so a
// column is named once.

#define GAME_ART_COLUMNS(X)                                                                                  \
    X(id, id, "art_id", Text)                                                                                \
    X(key, key, "art_key", Text)                                                                             \
    X(episode, episode, "art_episode", Text)                                                                 \
    X(type, type, "art_data_type", Text)                                                                     \
    X(collection, collection, "art_collection", Text)                                                        \
    X(spriteID, spriteID, "art_sprite_id", Text)                                                             \
    X(state, state, "art_state", Text)                                                                       \
    X(direction, direction, "art_direction", Text)                                                           \
    X(filename, filename, "art_filename", Text)                                                              \
    X(isAnim, isAnim, "art_ani", Text)                                                                       \
    X(sizeX, sizeX, "art_size_x", Text)                                                                      \
    X(sizeY, sizeY, "art_size_y", Text)

#define GAME_EPISODE_COLUMNS(X)                                                                              \
    X(id, id, "episode_id", Text)                                                                            \
    X(peopleTheme, peopleTheme, "people_theme", Text)                                                        \
    X(zombieTheme, zombieTheme, "zombie_theme", Text)                                                        \
    X(bgTheme, bgTheme, "bg_theme", Text)                                                                    \
    X(objectTheme, objectTheme, "object_theme", Text)                                                        \
    X(artKey, artKey, "stage_map_artKey", Text)                                                              \
    X(stageMapID, stageMapID, "stage_map_id", Text)                                                          \
    X(necessity_star, necessity_star, "necessity_star", Text)                                                \
    X(episodeName, episodeName, "episode_name", Text)

#define GAME_MISSION_COLUMNS(X)                                                                              \
    X(id, id, "stageID", Text)                                                                               \
    X(stage_title, stage_title, "stageTitle", Text)                                                          \
    X(type_mission_01, type_mission_01, "mission1Type", Text)                                                \
    X(type_mission_02, type_mission_02, "mission2Type", Text)                                                \
    X(type_mission_03, type_mission_03, "mission3Type", Text)                                                \
    X(value_mission_01, value_mission_01, "mission1Value", Text)                                             \
    X(value_mission_02, value_mission_02, "mission2Value", Text)                                             \
    X(value_mission_03, value_mission_03, "mission3Value", Text)                                             \
    X(detailArtKey_mission_01, detailArtKey_mission_01, "mission1DetailArtKey", Text)                        \
    X(detailArtKey_mission_02, detailArtKey_mission_02, "mission2DetailArtKey", Text)                        \
    X(detailArtKey_mission_03, detailArtKey_mission_03, "mission3DetailArtKey", Text)                        \
    X(detailName_mission_01, detailName_mission_01, "mission1DetailName", Text)                              \
    X(detailName_mission_02, detailName_mission_02, "mission2DetailName", Text)                              \
    X(detailName_mission_03, detailName_mission_03, "mission3DetailName", Text)                              \
    X(description_mission_01, description_mission_01, "mission1Description", Text)                           \
    X(description_mission_02, description_mission_02, "mission2Description", Text)                           \
    X(description_mission_03, description_mission_03, "mission3Description", Text)                           \
    X(beforecpTip1, beforecpTip1, "beforecpTip1", Text)                                                      \
    X(beforecpTip2, beforecpTip2, "beforecpTip2", Text)                                                      \
    X(beforecpTip3, beforecpTip3, "beforecpTip3", Text)                                                      \
    X(aftercpTip1, aftercpTip1, "aftercpTip1", Text)                                                         \
    X(aftercpTip2, aftercpTip2, "aftercpTip2", Text)                                                         \
    X(aftercpTip3, aftercpTip3, "aftercpTip3", Text)

#define GAME_STAGE_CLEAR_COLUMNS(X)                                                                          \
    X(episodeID, episodeID, "episode_id", Int)                                                               \
    X(stageID, stageID, "stage_id", Int)                                                                     \
    X(stageEnable, stageEnable, "stage_enable", Bool)                                                        \
    X(missionClear_01, missionClear_01, "mission1_clear", Bool)                                              \
    X(missionClear_02, missionClear_02, "mission2_clear", Bool)                                              \
    X(missionClear_03, missionClear_03, "mission3_clear", Bool)

#define GAME_COLLECTION_COLUMNS(X)                                                                           \
    X(setID, setID, "setID", Text)                                                                           \
    X(artKey1, artKey1, "artKey1", Text)                                                                     \
    X(artKey2, artKey2, "artKey2", Text)                                                                     \
    X(artKey3, artKey3, "artKey3", Text)                                                                     \
    X(artKey4, artKey4, "artKey4", Text)                                                                     \
    X(artKey5, artKey5, "artKey5", Text)

#define GAME_USER_COLLECTION_COLUMNS(X)                                                                      \
    X(episodeID, episodeID, "episodeID", Int)                                                                \
    X(stageID, stageID, "stageID", Int)                                                                      \
    X(isCollection, isCollection, "isCollection", Bool)                                                      \
    X(userHaveCollection, userHaveCollection, "userHaveCollection", Bool)                                    \
    X(isNewCollection, isNewCollection, "isNewCollection", Bool)                                             \
    X(collectionArtKey, collectionArtKey, "collectionArtKey", Text)

#define GAME_BUBBLE_COLUMNS(X)                                                                               \
    X(id, id, "id", Int)                                                                                     \
    X(artKey, artKey, "art_key", Text)                                                                       \
    X(text1, text1, "text1", Int)                                                                            \
    X(text2, text2, "text2", Int)                                                                            \
    X(text3, text3, "text3", Int)                                                                            \
    X(text4, text4, "text4", Int)                                                                            \
    X(text5, text5, "text5", Int)                                                                            \
    X(text6, text6, "text6", Int)                                                                            \
    X(text7, text7, "text7", Int)                                                                            \
    X(text8, text8, "text8", Int)

#define GAME_INGAME_TIP_COLUMNS(X)                                                                           \
    X(stageId, stageId, "stageID", Int)                                                                      \
    X(tipGrid1, tipGrid1, "tipGrid1", Text)                                                                  \
    X(tipTitle1, tipTitle1, "tipTitle1", Int)                                                                \
    X(tipText1, tipText1, "tipText1", Int)                                                                   \
    X(tipGrid2, tipGrid2, "tipGrid2", Text)                                                                  \
    X(tipTitle2, tipTitle2, "tipTitle2", Int)                                                                \
    X(tipText2, tipText2, "tipText2", Int)                                                                   \
    X(tipGrid3, tipGrid3, "tipGrid3", Text)                                                                  \
    X(tipTitle3, tipTitle3, "tipTitle3", Int)                                                                \
    X(tipText3, tipText3, "tipText3", Int)

#define GAME_ACHIEVE_COLUMNS(X)                                                                              \
    X(name, name, "Name", Text)                                                                              \
    X(id, id, "ID", Text)                                                                                    \
    X(count, count, "Count", Int)                                                                            \
    X(goal, goal, "Goal", Int)                                                                               \
    X(clear, clear, "Clear", Text)

// The record keeps the field name `epsidoeID` for the episode column.
#define GAME_CUT_SCENE_COLUMNS(X)                                                                            \
    X(episodeID, epsidoeID, "episodeID", Int)                                                                \
    X(cutSceneNum, cutSceneNum, "cutSceneNum", Int)                                                          \
    X(cutSceneImageID, cutSceneImageID, "cutSceneImageID", Int)                                              \
    X(textID, textID, "textID", Int)

#define GAME_LOCAL_TEXT_COLUMNS(X)                                                                           \
    X(id, id, "ID", Text)                                                                                    \
    X(system, system, "system", Text)                                                                        \
    X(episodeName, episodeName, "episodeName", Text)                                                         \
    X(stageTitle, stageTitle, "stageTitle", Text)                                                            \
    X(missionDetailName, missionDetailName, "missionDetailName", Text)                                       \
    X(missionDescription, missionDescription, "missionDescription", Text)                                    \
    X(popup, popup, "popup", Text)                                                                           \
    X(bubble, bubble, "bubble", Text)                                                                        \
    X(sceneText, sceneText, "sceneText", Text)                                                               \
    X(tip, tip, "tip", Text)                                                                                 \
    X(tipTitle, tipTitle, "tipTitle", Text)

#define GAME_USER_COLUMNS(X)                                                                                 \
    X(userID, userID, "userID", Text)                                                                        \
    X(currentEpisode, currentEpisode, "currentEpisode", Int)                                                 \
    X(currentStage, currentStage, "currentStage", Int)                                                       \
    X(lastEpisode, lastEpisode, "lastEpisode", Int)                                                          \
    X(lastStage, lastStage, "lastStage", Int)                                                                \
    X(lastStageWithoutHidden, lastStageWithoutHidden, "lastStageWithoutHidden", Int)                         \
    X(isFirst, isFirst, "isFirst", Bool)                                                                     \
    X(enableBGM, enableBGM, "enableBGM", Bool)                                                               \
    X(enableSFX, enableSFX, "enableSFX", Bool)                                                               \
    X(enableRecode, enableRecode, "enableRecode", Bool)                                                      \
    X(enableReviewPopup, enableReviewPopup, "enableReviewPopup", Bool)                                       \
    X(playedCutSceneNum, playedCutSceneNum, "playedCutSceneNum", Int)                                        \
    X(moveSpeed, moveSpeed, "moveSpeed", Int)                                                                \
    X(costumeNum, costumeNum, "costumeNum", Int)
