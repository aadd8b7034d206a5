#!/usr/bin/env python3
"""Writes the effects gallery, "EffectsGallery" (Content/Data/level25.level.json
and sharedassets26.assets.json), and the small textures its effects read
(Content/Art/gallery-*.png). Every tile of the gallery is a camera over the
same small scene (a floor, a red cube near, a green ball further, a blue
column far back and a white "sun" ball high on the left) rendering into its
own texture through one camera effect; the main camera shows the textures on
a grid of quads, the first tile without an effect. Run from the repository
root."""
import json
import math
import os
import struct
import zlib

LEVEL = os.path.join("Content", "Data", "level25.level.json")
ASSETS = os.path.join("Content", "Data", "sharedassets26.assets.json")
ART = os.path.join("Content", "Art")
SHARED = "sharedassets26.assets"
FIRSTPASS = "Assembly-VelmoScript-firstpass.dll"

# The tile scene sits far from the grid, on its own layers, so the main camera
# never sees it and the tile cameras see nothing else. The red cube has a
# layer of its own, which one motion blur tile keeps out of its blur.
SCENE_LAYER = 8
CUBE_LAYER = 9
SCENE_MASK = (1 << SCENE_LAYER) | (1 << CUBE_LAYER)
ORIGIN = (100.0, 0.0, 0.0)
TILE_SIZE = (160, 100)
COLUMNS, ROWS = 7, 7
TILE_WORLD = (1.6, 1.0)
TILE_GAP = (0.18, 0.07)
BACKGROUND = [0.12, 0.14, 0.24, 1]


def write_png(path, width, height, pixel):
    rows = []
    for y in range(height):
        row = b"\x00"
        for x in range(width):
            row += bytes(pixel(x, y))
        rows.append(row)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def hash_byte(x, y, salt):
    # A fixed pseudo-random byte, the same on every run.
    n = (x * 374761393 + y * 668265263 + salt * 2246822519) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n ^ (n >> 16)) & 0xFF


def draw_art():
    # Grey ramp (grayscale effect): dark blue to warm white.
    write_png(os.path.join(ART, "gallery-gray-ramp.png"), 256, 4,
              lambda x, y: (min(255, 20 + x), min(255, 16 + x * 9 // 10), min(255, 40 + x * 3 // 4), 255))
    # Colour ramp (colour correction effect): each channel remapped, red
    # lifted, blue pressed down.
    write_png(os.path.join(ART, "gallery-color-ramp.png"), 256, 4,
              lambda x, y: (min(255, 60 + x), x * 3 // 4, x // 3, 255))
    # Noise (grain, obscurance and occlusion sampling, motion blur jitter).
    write_png(os.path.join(ART, "gallery-noise.png"), 64, 64,
              lambda x, y: (hash_byte(x, y, 1), hash_byte(x, y, 2), hash_byte(x, y, 3), 255))
    # Scratches (noise effect): a few thin bright vertical lines.
    write_png(os.path.join(ART, "gallery-scratch.png"), 64, 64,
              lambda x, y: (255, 255, 255, 255) if x in (7, 29, 46) else (128, 128, 128, 255))
    # Overlay (screen overlay): a warm-to-cool diagonal gradient.
    write_png(os.path.join(ART, "gallery-overlay.png"), 64, 64,
              lambda x, y: (255 - x * 3, 120 + y, 60 + x * 3, 255))
    # Bokeh shape (depth of field's bokeh): a bright disc with a soft rim on
    # black, the shape each bright out-of-focus spot is drawn with.
    def disc(x, y):
        d = math.hypot(x - 15.5, y - 15.5)
        v = 255 if d < 12 else max(0, round(255 * (15 - d) / 3))
        return (v, v, v, 255)
    write_png(os.path.join(ART, "gallery-bokeh.png"), 32, 32, disc)


def quaternion(pitch, yaw, roll=0.0):
    # Rotation about y, then x, then z (degrees), as the engine's Euler angles.
    def axis(angle, a):
        h = math.radians(angle) / 2
        q = [0.0, 0.0, 0.0, math.cos(h)]
        q[a] = math.sin(h)
        return q

    def mul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return [aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz]

    q = mul(mul(axis(yaw, 1), axis(pitch, 0)), axis(roll, 2))
    return [round(v, 6) for v in q]


def shader(name):
    return {"file": SHARED, "object": name}


def texture(name):
    return {"file": SHARED, "object": name}


SHADER_FILES = [
    "AmbientObscurance", "BlendForBloom", "BlendModesOverlay", "BlendOneOne", "BlurAndFlares", "BlurEffectConeTaps", "Bokeh34",
    "BrightPassFilter2", "BrightPassFilterForBloom", "CameraMotionBlur", "ChromaticAberration", "ColorCorrection3DLut", "CameraMotionBlurDX11", "ColorCorrectionEffect",
    "ContrastComposite", "ContrastStretchAdaptation", "ContrastStretchApply", "ContrastStretchLuminance",
    "ContrastStretchReduction", "ConvertDepth", "CreaseApply", "DLAA", "DX11Dof", "DepthOfField34",
    "DepthOfFieldScatter", "EdgeDetectNormals", "FXAAII", "FXAAIII", "FXAAPreset2", "FXAAPreset3", "Fisheye",
    "GlobalFog", "GlowCompose", "GlowConeTap", "GlowDownsample", "GrayscaleEffect", "LensFlareCreate",
    "MotionBlur", "MultipassHollywoodFlares", "NFAA", "NoiseAndGrain", "NoiseAndGrainDX11",
    "NoiseEffectShaderRGB", "NoiseEffectShaderYUV", "SSAA", "SSAOShader", "SeparableBlur",
    "SeparableWeightedBlurDof34", "SepiaToneEffect", "SimpleClear", "SunShaftsComposite", "TiltShiftHdrLensBlur",
    "Tonemapper", "TwirlEffect", "VignetteShader", "Vignetting", "VortexEffect",
]

BLOOM_SHADERS = {"lensFlareShader": shader("LensFlareCreate"), "screenBlendShader": shader("BlendForBloom"),
                 "blurAndFlaresShader": shader("BlurAndFlares"), "brightPassFilterShader": shader("BrightPassFilter2")}

ANTIALIASING_SHADERS = {"ssaaShader": shader("SSAA"), "dlaaShader": shader("DLAA"), "nfaaShader": shader("NFAA"),
                        "shaderFXAAPreset2": shader("FXAAPreset2"), "shaderFXAAPreset3": shader("FXAAPreset3"),
                        "shaderFXAAII": shader("FXAAII"), "shaderFXAAIII": shader("FXAAIII")}

# A tile's own camera fields, among its effect's.
CAMERA = "camera"
# A tile camera that renders in HDR.
HDR = {"m_HDR": True}

# The gallery's tiles in order, left to right and top to bottom: the effect
# class and the fields the tile sets (None: the plain tile), with the tile
# camera's own fields under CAMERA.
TILES = [
    (None, {}),
    ("AmbientObscurance", {"intensity": 2, "radius": 1, "rand": texture("Gallery Noise"),
                           "aoShader": shader("AmbientObscurance")}),
    ("AntialiasingAsPostEffect", ANTIALIASING_SHADERS),
    # Both kinds of flare: the anamorphic streak and the ghosts.
    ("BloomAndLensFlares", {"bloomIntensity": 0.8, "bloomThreshhold": 0.75, "lensflares": True, "lensflareMode": 2,
                            "lensflareIntensity": 1, "lensflareThreshhold": 0.3,
                            "lensFlareShader": shader("LensFlareCreate"), "vignetteShader": shader("VignetteShader"),
                            "separableBlurShader": shader("SeparableBlur"),
                            "addBrightStuffOneOneShader": shader("BlendOneOne"),
                            "screenBlendShader": shader("BlendForBloom"),
                            "hollywoodFlaresShader": shader("MultipassHollywoodFlares"),
                            "brightPassFilterShader": shader("BrightPassFilterForBloom")}),
    ("BlurEffect", {"iterations": 4, "blurSpread": 0.7, "blurShader": shader("BlurEffectConeTaps")}),
    ("CameraMotionBlur", {"filterType": 2, "preview": True, "previewScale": [2, 2, 2], "jitter": 0,
                          "noiseTexture": texture("Gallery Noise"), "shader": shader("CameraMotionBlur"),
                          "dx11MotionBlurShader": shader("CameraMotionBlurDX11")}),
    ("ColorCorrectionEffect", {"textureRamp": texture("Gallery Color Ramp"), "shader": shader("ColorCorrectionEffect")}),
    ("ColorCorrectionLut", {"converted3DLut": texture("Gallery Lut"), "shader": shader("ColorCorrection3DLut")}),
    ("ContrastEnhance", {"intensity": 2, "threshhold": 0, "blurSpread": 1,
                         "separableBlurShader": shader("SeparableBlur"),
                         "contrastCompositeShader": shader("ContrastComposite")}),
    ("ContrastStretchEffect", {"shaderLum": shader("ContrastStretchLuminance"),
                               "shaderReduce": shader("ContrastStretchReduction"),
                               "shaderAdapt": shader("ContrastStretchAdaptation"),
                               "shaderApply": shader("ContrastStretchApply")}),
    ("Crease", {"intensity": 20, "blurShader": shader("SeparableBlur"), "depthFetchShader": shader("ConvertDepth"),
                "creaseApplyShader": shader("CreaseApply")}),
    # Focused at the ball's distance (9 units ahead) at medium resolution; the
    # bokeh tile below focuses on the ball object itself.
    ("DepthOfField34", {"bokeh": False, "focalPoint": 9, "focalSize": 0.05, "resolution": 3,
                        "dofShader": shader("DepthOfField34"), "dofBlurShader": shader("SeparableWeightedBlurDof34"),
                        "bokehShader": shader("Bokeh34")}),
    # The scatter depth of field blurs the near cube too, spreading it over
    # what lies behind.
    ("DepthOfFieldScatter", {"focalLength": 8, "focalSize": 0.02, "aperture": 40, "nearBlur": True,
                             "dofHdrShader": shader("DepthOfFieldScatter"), "dx11BokehShader": shader("DX11Dof")}),
    ("EdgeDetectEffectNormals", {"mode": 2, "sensitivityDepth": 2, "edgeDetectShader": shader("EdgeDetectNormals")}),
    ("Fisheye", {"strengthX": 0.6, "strengthY": 0.6, "fishEyeShader": shader("Fisheye")}),
    ("GlobalFog", {"fogMode": 2, "startDistance": 1, "globalDensity": 0.06, "globalFogColor": [0.75, 0.75, 0.8, 1],
                   "fogShader": shader("GlobalFog")}),
    ("GlowEffect", {"glowIntensity": 0.35, "blurIterations": 3, "blurSpread": 0.7, "glowTint": [1, 1, 1, 0.3],
                    "compositeShader": shader("GlowCompose"), "blurShader": shader("GlowConeTap"),
                    "downsampleShader": shader("GlowDownsample")}),
    ("GrayscaleEffect", {"textureRamp": texture("Gallery Gray Ramp"), "rampOffset": 0,
                         "shader": shader("GrayscaleEffect")}),
    ("MotionBlur", {"blurAmount": 0.8, "extraBlur": True, "shader": shader("MotionBlur")}),
    # Soft grain: the noise drawn at a lower resolution first.
    ("NoiseAndGrain", {"noiseTexture": texture("Gallery Noise"), "softness": 0.4,
                       "noiseShader": shader("NoiseAndGrain"), "dx11NoiseShader": shader("NoiseAndGrainDX11")}),
    ("NoiseEffect", {"grainIntensityMin": 0.3, "grainIntensityMax": 0.4, "grainTexture": texture("Gallery Noise"),
                     "scratchTexture": texture("Gallery Scratch"), "shaderRGB": shader("NoiseEffectShaderRGB"),
                     "shaderYUV": shader("NoiseEffectShaderYUV")}),
    # The ambient occlusion on a deferred camera: its depth and normals come
    # from the deferred path's buffers, combined into one texture.
    ("SSAOEffect", {"m_Radius": 0.8, "m_OcclusionIntensity": 3, "m_Downsampling": 1,
                    "m_RandomTexture": texture("Gallery Noise"), "m_SSAOShader": shader("SSAOShader"),
                    CAMERA: {"m_RenderingPath": 2}}),
    ("ScreenOverlay", {"blendMode": 3, "intensity": 1, "texture": texture("Gallery Overlay"),
                       "overlayShader": shader("BlendModesOverlay")}),
    ("SepiaToneEffect", {"shader": shader("SepiaToneEffect")}),
    ("SunShafts", {"useDepthTexture": True, "sunShaftIntensity": 2, "resolution": 1,
                   "sunTransform": "Gallery Sun/Transform", "sunShaftsShader": shader("SunShaftsComposite"),
                   "simpleClearShader": shader("SimpleClear")}),
    # The tilt shift's blur taken from a half-size copy.
    ("TiltShiftHdr", {"blurArea": 4, "maxBlurSize": 5, "downsample": 1, "tiltShiftShader": shader("TiltShiftHdrLensBlur")}),
    ("TwirlEffect", {"angle": 60, "radius": [0.4, 0.4], "center": [0.5, 0.5], "shader": shader("TwirlEffect")}),
    ("VortexEffect", {"angle": 120, "radius": [0.4, 0.4], "center": [0.5, 0.5], "shader": shader("VortexEffect")}),
    # Depth of field again, now with bokeh behind and in front of the focus:
    # the bright sun spreads into discs of the bokeh shape.
    ("DepthOfField34", {"bokeh": True, "bokehDestination": 3, "quality": 2, "objectFocus": "Gallery Ball/Transform",
                        "focalSize": 0.05, "resolution": 2, "bokehTexture": texture("Gallery Bokeh"),
                        "bokehIntensity": 1, "bokehScale": 4, "bokehThreshholdLuminance": 0.65,
                        "bokehThreshholdContrast": 0.02, "dofShader": shader("DepthOfField34"),
                        "dofBlurShader": shader("SeparableWeightedBlurDof34"), "bokehShader": shader("Bokeh34")}),
    # Camera motion blur again, each pixel along its own velocity, with the cube's layer
    # excluded: the cube stays sharp while the rest blurs.
    ("CameraMotionBlur", {"filterType": 1, "preview": True, "previewScale": [2, 2, 2], "jitter": 0,
                          "excludeLayers": 1 << CUBE_LAYER,
                          "noiseTexture": texture("Gallery Noise"), "shader": shader("CameraMotionBlur"),
                          "replacementClear": shader("SimpleClear"),
                          "dx11MotionBlurShader": shader("CameraMotionBlurDX11")}),
    # The antialiasing tile again in each of its other modes.
    ("AntialiasingAsPostEffect", dict(ANTIALIASING_SHADERS, mode=0)),
    ("AntialiasingAsPostEffect", dict(ANTIALIASING_SHADERS, mode=2)),
    ("AntialiasingAsPostEffect", dict(ANTIALIASING_SHADERS, mode=3)),
    # The normal-filter mode with a wider reach than its default, so that
    # it smooths these small tiles' edges.
    ("AntialiasingAsPostEffect", dict(ANTIALIASING_SHADERS, mode=4, offsetScale=0.6, blurRadius=30)),
    ("AntialiasingAsPostEffect", dict(ANTIALIASING_SHADERS, mode=5)),
    ("AntialiasingAsPostEffect", dict(ANTIALIASING_SHADERS, mode=6)),
    # The tonemapper in each type but the sample's (photographic): the
    # simple and the filmic curves, a user curve (the default ramp) and the
    # two adaptive ones, which measure the image's luminance on a small
    # square first; each on a camera that renders in HDR, as a tonemapper
    # is meant to be used (where the device has no HDR target the camera
    # says so and renders as the others do).
    ("Tonemapping", {"type": 0, "exposureAdjustment": 1.5, "tonemapper": shader("Tonemapper"), CAMERA: HDR}),
    ("Tonemapping", {"type": 1, "exposureAdjustment": 1.5, "tonemapper": shader("Tonemapper"), CAMERA: HDR}),
    ("Tonemapping", {"type": 2, "exposureAdjustment": 1.5, "tonemapper": shader("Tonemapper"), CAMERA: HDR}),
    ("Tonemapping", {"type": 4, "exposureAdjustment": 1.5, "tonemapper": shader("Tonemapper"), CAMERA: HDR}),
    ("Tonemapping", {"type": 5, "exposureAdjustment": 1.5, "adaptiveTextureSize": 64, "tonemapper": shader("Tonemapper"),
                     CAMERA: HDR}),
    ("Tonemapping", {"type": 6, "exposureAdjustment": 1.5, "adaptiveTextureSize": 32, "tonemapper": shader("Tonemapper"),
                     CAMERA: HDR}),
    # Camera motion blur by the camera's own motion (one direction over the
    # whole image, the preview's), and by each pixel's velocity gathered over
    # a disc.
    ("CameraMotionBlur", {"filterType": 0, "preview": True, "previewScale": [2, 2, 2], "jitter": 0,
                          "noiseTexture": texture("Gallery Noise"), "shader": shader("CameraMotionBlur"),
                          "dx11MotionBlurShader": shader("CameraMotionBlurDX11")}),
    ("CameraMotionBlur", {"filterType": 4, "preview": True, "previewScale": [2, 2, 2], "jitter": 0,
                          "noiseTexture": texture("Gallery Noise"), "shader": shader("CameraMotionBlur"),
                          "dx11MotionBlurShader": shader("CameraMotionBlurDX11")}),
    # The sample's bloom at high quality with ghost flares, then with both
    # kinds of flare masked by a round vignette (the bokeh disc, bright in
    # the middle), and the older bloom with ghosts alone.
    ("Bloom", dict(BLOOM_SHADERS, quality=1, bloomIntensity=0.8, bloomThreshhold=0.6, lensflareMode=0,
                   lensflareIntensity=3, lensflareThreshhold=0.3)),
    ("Bloom", dict(BLOOM_SHADERS, quality=1, bloomIntensity=0.8, bloomThreshhold=0.6, lensflareMode=2,
                   lensflareIntensity=3, lensflareThreshhold=0.3, hollyStretchWidth=2,
                   lensFlareVignetteMask=texture("Gallery Bokeh"))),
    ("BloomAndLensFlares", {"bloomIntensity": 0.8, "bloomThreshhold": 0.75, "lensflares": True, "lensflareMode": 0,
                            "lensflareIntensity": 1.5, "lensflareThreshhold": 0.3,
                            "lensFlareShader": shader("LensFlareCreate"), "vignetteShader": shader("VignetteShader"),
                            "separableBlurShader": shader("SeparableBlur"),
                            "addBrightStuffOneOneShader": shader("BlendOneOne"),
                            "screenBlendShader": shader("BlendForBloom"),
                            "hollywoodFlaresShader": shader("MultipassHollywoodFlares"),
                            "brightPassFilterShader": shader("BrightPassFilterForBloom")}),
    # The scatter depth of field showing where it focuses (the circle of
    # confusion as an image), as an artist sets it up.
    ("DepthOfFieldScatter", {"focalLength": 8, "focalSize": 0.02, "aperture": 40, "visualizeFocus": True,
                             "dofHdrShader": shader("DepthOfFieldScatter"), "dx11BokehShader": shader("DX11Dof")}),
    # A vignette with its edges blurred and their colours split.
    ("Vignetting", {"mode": 0, "intensity": 1.6, "chromaticAberration": 2, "blur": 0.9, "blurSpread": 1,
                    "vignetteShader": shader("Vignetting"), "separableBlurShader": shader("SeparableBlur"),
                    "chromAberrationShader": shader("ChromaticAberration")}),
]


def at(offset):
    return [round(ORIGIN[i] + offset[i], 4) for i in range(3)]


def scene_object(name, mesh, material, position, scale, rotation=None, layer=SCENE_LAYER):
    transform = {"m_LocalPosition": at(position), "m_LocalScale": scale}
    if rotation:
        transform["m_LocalRotation"] = rotation
    return {"name": name, "class": "GameObject", "fields": {"m_IsActive": True, "m_Layer": layer},
            "components": [
                {"class": "Transform", "fields": transform},
                {"class": "MeshFilter", "fields": {"m_Mesh": {"file": "velmo default resources", "object": mesh}}},
                {"class": "MeshRenderer", "fields": {"m_Materials": [{"file": SHARED, "object": material}]}}]}


def tile_name(index, klass):
    return "Tile %02d %s" % (index, klass or "Plain")


def level():
    objects = [
        {"name": "Main Camera", "class": "GameObject", "fields": {"m_IsActive": True},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
             {"class": "Camera",
              "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.03, 0.03, 0.05, 1], "orthographic": True,
                         "orthographic size": 3.75, "near clip plane": 0.3, "far clip plane": 100,
                         "m_CullingMask": 1}}]},
        {"name": "Gallery Light", "class": "GameObject", "fields": {"m_IsActive": True, "m_Layer": SCENE_LAYER},
         "components": [
             {"class": "Transform", "fields": {"m_LocalPosition": at((0, 5, 0)),
                                               "m_LocalRotation": quaternion(40, -30)}},
             {"class": "Light", "fields": {"m_Type": 1, "m_Color": [1, 0.97, 0.9, 1], "m_Intensity": 0.8,
                                           "m_CullingMask": SCENE_MASK}}]},
        scene_object("Gallery Floor", "New-Plane.fbx", "Gallery Floor Material", (0, -1.2, 8), [3, 1, 3]),
        scene_object("Gallery Cube", "Cube.fbx", "Gallery Red Material", (-1.3, -0.5, 3), [1.2, 1.2, 1.2],
                     quaternion(0, 35), CUBE_LAYER),
        scene_object("Gallery Ball", "New-Sphere.fbx", "Gallery Green Material", (0.7, -0.1, 7), [2, 2, 2]),
        scene_object("Gallery Column", "New-Cylinder.fbx", "Gallery Blue Material", (3.2, 0.3, 13), [1.4, 1.5, 1.4]),
        scene_object("Gallery Sun", "New-Sphere.fbx", "Gallery Sun Material", (-4.5, 4, 18), [1.4, 1.4, 1.4]),
    ]
    width = COLUMNS * TILE_WORLD[0] + (COLUMNS - 1) * TILE_GAP[0]
    height = ROWS * TILE_WORLD[1] + (ROWS - 1) * TILE_GAP[1]
    for index, (klass, fields) in enumerate(TILES):
        name = tile_name(index, klass)
        column, row = index % COLUMNS, index // COLUMNS
        x = -width / 2 + TILE_WORLD[0] / 2 + column * (TILE_WORLD[0] + TILE_GAP[0])
        y = height / 2 - TILE_WORLD[1] / 2 - row * (TILE_WORLD[1] + TILE_GAP[1])
        components = [
            {"class": "Transform", "fields": {"m_LocalPosition": at((0, 0.6, -2)),
                                              "m_LocalRotation": quaternion(4, 0)}},
            {"class": "Camera",
             "fields": {"m_ClearFlags": 2, "m_BackGroundColor": BACKGROUND, "field of view": 45,
                        "near clip plane": 0.3, "far clip plane": 60, "m_CullingMask": SCENE_MASK,
                        "m_Depth": -1, "m_TargetTexture": {"file": SHARED, "object": name + " Texture"}}}]
        fields = dict(fields)
        components[1]["fields"].update(fields.pop(CAMERA, {}))
        if klass:
            script_fields = {"m_Script": {"file": SHARED, "object": klass + " Script"}}
            script_fields.update(fields)
            components.append({"class": "ScriptBehaviour", "name": name + " Camera/" + klass,
                               "fields": script_fields})
        objects.append({"name": name + " Camera", "class": "GameObject", "fields": {"m_IsActive": True},
                        "components": components})
        objects.append({"name": name, "class": "GameObject", "fields": {"m_IsActive": True},
                        "components": [
                            {"class": "Transform", "fields": {"m_LocalPosition": [round(x, 4), round(y, 4), 0],
                                                              "m_LocalScale": [TILE_WORLD[0], TILE_WORLD[1], 1]}},
                            {"class": "MeshFilter",
                             "fields": {"m_Mesh": {"file": "velmo default resources", "object": "Quad.fbx"}}},
                            {"class": "MeshRenderer",
                             "fields": {"m_Materials": [{"file": SHARED, "object": name + " Material"}]}}]})
    return {"file": "level25.level", "objects": objects}


LUT_SIDE = 16


def lut():
    # A 3D colour lookup (RGBA32, red along x, green along y, blue along z)
    # that warms the image: red lifted, green a little and blue much pressed.
    data = []
    top = LUT_SIDE - 1
    for b in range(LUT_SIDE):
        for g in range(LUT_SIDE):
            for r in range(LUT_SIDE):
                data += [min(255, round(255 * (0.08 + r / top))), round(255 * 0.85 * g / top),
                         round(255 * 0.55 * b / top), 255]
    return {"name": "Gallery Lut", "class": "Texture3D",
            "fields": {"m_Width": LUT_SIDE, "m_Height": LUT_SIDE, "m_Depth": LUT_SIDE, "m_Format": 4,
                       "m_MipMap": False, "m_DataSize": len(data), "image data": data}}


def assets():
    objects = [{"name": name, "class": "Shader", "vexil": "Shaders/Effects/%s.shader" % name}
               for name in SHADER_FILES]
    for klass in sorted({klass for klass, _ in TILES if klass}):
        objects.append({"name": klass + " Script", "class": "ScriptAsset",
                        "fields": {"m_ClassName": klass, "m_Namespace": "", "m_AssemblyName": FIRSTPASS}})
    for name, png in (("Gallery Noise", "gallery-noise"), ("Gallery Scratch", "gallery-scratch"),
                      ("Gallery Gray Ramp", "gallery-gray-ramp"), ("Gallery Color Ramp", "gallery-color-ramp"),
                      ("Gallery Overlay", "gallery-overlay"), ("Gallery Bokeh", "gallery-bokeh")):
        objects.append({"name": name, "class": "Texture2D", "png": "Art/%s.png" % png})
    objects.append(lut())
    diffuse = {"file": "sharedassets5.assets", "object": "Diffuse"}
    for name, color in (("Gallery Floor Material", [0.62, 0.56, 0.45, 1]), ("Gallery Red Material", [0.9, 0.2, 0.15, 1]),
                        ("Gallery Green Material", [0.25, 0.8, 0.3, 1]), ("Gallery Blue Material", [0.25, 0.35, 0.95, 1]),
                        ("Gallery Sun Material", [1, 1, 1, 1])):
        objects.append({"name": name, "class": "Material",
                        "fields": {"m_Shader": diffuse,
                                   "m_SavedProperties": {"m_Colors": [{"first": "_Color", "second": color}]}}})
    for index, (klass, _) in enumerate(TILES):
        name = tile_name(index, klass)
        objects.append({"name": name + " Texture", "class": "RenderTexture",
                        "fields": {"m_Width": TILE_SIZE[0], "m_Height": TILE_SIZE[1], "m_DepthFormat": 1}})
        objects.append({"name": name + " Material", "class": "Material",
                        "fields": {"m_Shader": {"file": "velmo default resources", "object": "Sprites-Default.shader"},
                                   "m_SavedProperties": {"m_TexEnvs": [
                                       {"first": "_MainTex", "second": {"m_Texture": name + " Texture",
                                                                        "m_Scale": [1, 1], "m_Offset": [0, 0]}}]}}})
    return {"file": SHARED, "objects": objects}


def dump(path, data):
    # One object a line, as the other sources are written.
    lines = ["{", '  "file": %s,' % json.dumps(data["file"]), '  "objects": [']
    objects = data["objects"]
    for i, o in enumerate(objects):
        lines.append("    " + json.dumps(o) + ("," if i + 1 < len(objects) else ""))
    lines += ["  ]", "}"]
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    draw_art()
    dump(LEVEL, level())
    dump(ASSETS, assets())


if __name__ == "__main__":
    main()
