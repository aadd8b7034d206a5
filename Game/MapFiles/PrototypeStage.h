#pragma once
// The prototype stages "Stage7" to "Stage9": hand-built scenes whose player
// walks to a companion while the scene's zombies take their turns. The
// stage controller places the scene's objects from two text tables, the
// music object survives the scene cycle, and the player walks one tile a
// move. The zombies are the stage's own zombie component.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Platform/Nabrix/Coroutine.h"

#include <string>

namespace VelmoEngine
{
struct Animator;
struct AudioClip;
struct AudioSource;
struct GameObject;
struct SpriteRenderer;
struct TextAsset;
struct Transform;
} // namespace VelmoEngine

namespace GameMapFiles
{
using System::String;

// The music of the prototype: the normal theme, and the tracking theme once
// a zombie tracks the player. Lives from the start scene on.
struct SoundMgr : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SoundMgr);
    nabrix::Ref<VelmoEngine::AudioClip> BGM_dark;
    nabrix::Ref<VelmoEngine::AudioClip> BGM_Track;
    nabrix::Ref<VelmoEngine::AudioSource> audioSource;
    bool isStart;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> zombies;

    void Ctor();
    void Awake();
    void Update();
    nabrix::Enumerator StartGame();
    void ChangeAudio();
};

// The stage controller of a prototype scene: table look-up and placement,
// loss, win and the scene cycle. The preference "curStage" carries the
// stage number from scene to scene; 100 marks the first stage after a start.
struct StageMgr : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageMgr);
    int32_t curStageId;
    nabrix::Ref<nabrix::ArrayOf<String*>> stageInfo;
    nabrix::Ref<String> curStageDesignId;
    nabrix::Ref<nabrix::ArrayOf<String*>> stageDesignInfo;
    nabrix::Ref<VelmoEngine::TextAsset> file;
    VelmoEngine::Vector3 tempPos;
    nabrix::Ref<VelmoEngine::GameObject> player;
    nabrix::Ref<VelmoEngine::GameObject> girlFriend;
    nabrix::Ref<VelmoEngine::GameObject> citizen1;
    nabrix::Ref<VelmoEngine::GameObject> citizen2;
    nabrix::Ref<VelmoEngine::GameObject> zombie1;
    nabrix::Ref<VelmoEngine::GameObject> zombie2;
    nabrix::Ref<VelmoEngine::GameObject> zombie3;
    nabrix::Ref<VelmoEngine::GameObject> trap1;
    nabrix::Ref<VelmoEngine::GameObject> trap2;
    nabrix::Ref<VelmoEngine::GameObject> trap3;
    nabrix::Ref<VelmoEngine::AudioClip> WinMaleSound;
    nabrix::Ref<VelmoEngine::AudioClip> WinFemaleSound;
    nabrix::Ref<VelmoEngine::AudioClip> PlayerDieSound;
    nabrix::Ref<VelmoEngine::AudioClip> zombieAttackSound;
    nabrix::Ref<VelmoEngine::AudioSource> audioSource;

    void Awake();
    void GameOver();
    void GameWin();
    nabrix::Enumerator Retry();
    nabrix::Enumerator CoGameWin();
    // The set-up once the stage number is known: the stage's line of the stage table, its
    // design's line of the design table (the resource when null), and the
    // objects placed on it. A missing line or field, or a field that is no
    // number, raises there; what was placed before stays.
    void Place(String* stageTable, String* designTable);

    // The sorting layer of the companion's row (its y truncated), "" for a
    // row that keeps the scene's layer.
    static std::string CompanionLayer(float y);
    // The fields of the first line whose first field, without surrounding
    // white space, equals `key`; null when no line has it.
    static nabrix::ArrayOf<String*>* FindLine(String* table, String* key);
};

// Zombies that ended their turn on one tile, up to five tiles.
struct ConflictMgr : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ConflictMgr);
    struct ConflictGroup
    {
        NABRIX_CLASS_BODY(ConflictGroup);
        nabrix::Ref<System::Collections::Generic::List<VelmoEngine::GameObject*>> _gameObjects;
        nabrix::Ref<VelmoEngine::Transform> _transform;
        bool _isConflict;
        int32_t _cnt; // 0: a free group
    };
    ConflictGroup group1;
    ConflictGroup group2;
    ConflictGroup group3;
    ConflictGroup group4;
    ConflictGroup group5;

    void SetConflict(VelmoEngine::GameObject* obj);
};

// Tags an obstacle with its kind.
struct ObjectType : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ObjectType);
    enum class ObstacleTypes : int32_t
    {
        FenceLeft = 0,
        FenceRight = 1,
        FenceUp = 2,
        FenceDown = 3,
        Box = 4,
    };
    ObstacleTypes type;

    void Ctor();
    ObstacleTypes get_GetObstacleType() { return type; }
    void set_GetObstacleType(ObstacleTypes value) { type = value; }
};

// The prototype's player: one tile a move, the end of the stage when a
// zombie or the companion shares its tile, then every zombie's turn.
struct PlayerMgr : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(PlayerMgr);
    float moveSpeed;
    float moveDistance;
    nabrix::Ref<VelmoEngine::GameObject> conflictMgr;
    nabrix::Ref<VelmoEngine::AudioClip> playerWalk;
    bool isPlayerTurn;
    bool isBlockLeft;
    bool isBlockRight;
    bool isBlockUp;
    bool isBlockDown;
    nabrix::Ref<VelmoEngine::SpriteRenderer> spriteRenderer;
    int32_t zombieCount;
    int32_t flagCount;
    nabrix::Ref<VelmoEngine::Animator> animator;
    nabrix::Ref<StageMgr> stageMgr;
    nabrix::Ref<SoundMgr> soundMgr;
    nabrix::Ref<VelmoEngine::AudioSource> audioSource;
    nabrix::Ref<VelmoEngine::Transform> girlFriendTr;
    nabrix::Ref<System::Collections::Generic::List<VelmoEngine::GameObject*>> traps;

    void Ctor();
    void Awake();
    void Start();
    void PlayerMove(int32_t dir);
    void PlayerAttack();
    nabrix::Enumerator CoPlayerMove(int32_t dir);
    nabrix::Enumerator CoPlayerAttack();
    void ExitZombieTurn(VelmoEngine::GameObject* obj);
    void SetSort(float y);
    nabrix::Enumerator Re();

    bool get_IsPlayerTurn() { return isPlayerTurn; }
    void set_IsPlayerTurn(bool value) { isPlayerTurn = value; }
    bool get_IsBlockLeft() { return isBlockLeft; }
    void set_IsBlockLeft(bool value) { isBlockLeft = value; }
    bool get_IsBlockRight() { return isBlockRight; }
    void set_IsBlockRight(bool value) { isBlockRight = value; }
    bool get_IsBlockUp() { return isBlockUp; }
    void set_IsBlockUp(bool value) { isBlockUp = value; }
    bool get_IsBlockDown() { return isBlockDown; }
    void set_IsBlockDown(bool value) { isBlockDown = value; }

    // The sorting layer of the player's row, "" for a row that keeps it.
    static std::string RowLayer(float y);
};
} // namespace GameMapFiles
NABRIX_DECLARE_ENUM(GameMapFiles::ObjectType::ObstacleTypes);
