#pragma once
// The engine-supplied shader values: the closed table of their names in five
// index spaces, the name lookups that property-name interning and GPU program
// parameter tables use, and the block of current values every device carries.
#include "Runtime/GfxDevice/TexEnv.h"

enum
{
    kBuiltinTextureCount = 14,
    kBuiltinMatrixCount = 15,
    kBuiltinStateMatrixCount = 15,
    kBuiltinVectorCount = 118,
    kBuiltinScaleCount = 1,
};

// Vector indices the device itself writes.
enum BuiltinVectorParam
{
    kShaderVecLightColor0 = 0,
    kShaderVecLightPosition0 = 8,
    kShaderVecSpotDirection0 = 16,
    kShaderVecLightAtten0 = 24,
    kShaderVecProjectionParams = 36,
};

enum BuiltinMatrixParam
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatWorldToCamera = 3,
    kShaderMatCameraToWorld = 4,
};

const char* GetBuiltinTextureName(int index);
const char* GetBuiltinMatrixName(int index);
const char* GetBuiltinStateMatrixName(int index);
const char* GetBuiltinShaderParamName(int index);

// True and the index when the name (or an alias of it) is in that space.
// Exact, case-sensitive; outIndex may be null.
bool FindBuiltinVectorParam(const char* name, int* outIndex);
bool FindBuiltinMatrixParam(const char* name, int* outIndex);
bool FindBuiltinTextureParam(const char* name, int* outIndex);
bool FindBuiltinStateMatrix(const char* name, int* outIndex);
bool FindBuiltinScaleParam(const char* name, int* outIndex);

// The sorted lookup lists; made on first need by property-name interning.
// Lookups build them when they are missing.
void CreateBuiltinParamRegistry();
void DestroyBuiltinParamRegistry();
bool IsBuiltinParamRegistryCreated();

// Where a program reads a per-draw state matrix or the per-object scale.
struct BuiltinMatrixParamSlot
{
    int location = -1;
    short rows = 0;
    short columns = 0;
    int constantBufferNameID = -1;
};

struct BuiltinScaleParamSlot
{
    int location = -1;
    int columns = 0;
    int constantBufferNameID = -1;
};

bool SetBuiltinStateMatrixSlot(BuiltinMatrixParamSlot* slots, const char* name, int location, int rows,
                               int columns, int constantBufferNameID);
bool SetBuiltinScaleSlot(BuiltinScaleParamSlot& slot, const char* name, int location, int columns,
                         int constantBufferNameID);

// "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT" in any
// letter case -> channels 0-5; -1 otherwise.
int GetVertexChannelFromName(const char* name);

// The current built-in values of one device.
class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues();
    ~BuiltinShaderParamValues();
    BuiltinShaderParamValues(const BuiltinShaderParamValues&) = delete;
    BuiltinShaderParamValues& operator=(const BuiltinShaderParamValues&) = delete;

    float* GetVector(int index) { return m_Vectors[index]; }
    const float* GetVector(int index) const { return m_Vectors[index]; }
    void SetVector(int index, float x, float y, float z, float w);
    float* GetMatrix(int index) { return m_Matrices[index]; }
    const float* GetMatrix(int index) const { return m_Matrices[index]; }
    void SetMatrix(int index, const float* values);
    Vexil::TexEnv& GetTexEnv(int index) { return m_TexEnvs[index]; }
    float* GetLODFade() { return m_LODFade; }

private:
    float m_Vectors[kBuiltinVectorCount][4];
    float m_Matrices[kBuiltinMatrixCount][16];
    Vexil::TexEnv m_TexEnvs[kBuiltinTextureCount];
    float m_LODFade[4];
};

// The light a fixed-function light setting hands to the device.
struct GfxVertexLight
{
    float position[3]; // or direction, for a directional light
    float spotDirection[3];
    float color[4];
    float range;
    float quadAtten;
    float spotAngle; // degrees; <= 0 for no spot
    int type;        // 1 = directional
};

// Writes light `index` into the block, in the space of the view matrix held
// in the block's matrix 0.
void SetupLightInViewSpace(BuiltinShaderParamValues& values, int index, const GfxVertexLight& light);

// The block property sheets resolve built-ins against: the device's once one
// exists, else a process-wide block (tools and start-up before the device).
BuiltinShaderParamValues& GetBuiltinParamValuesForLookup();

// What every back end stores when the view or projection changes:
// velmo_MatrixV, glstate_matrix_projection, velmo_MatrixVP, _WorldToCamera
// and _CameraToWorld (the camera space looks down +z, the view down -z).
void StoreViewProjectionBuiltins(BuiltinShaderParamValues& values, const float view[16],
                                 const float proj[16]);

// The per-draw state matrices of one draw, by state-matrix index: mvp,
// modelview, object-to-world, world-to-object, transposed modelview,
// inverse-transposed modelview, the eight texture matrices (identity here;
// the back end sets its own) and the normal matrix.
void ComputeBuiltinStateMatrices(const float world[16], const float view[16], const float proj[16],
                                 float out[kBuiltinStateMatrixCount][16]);
