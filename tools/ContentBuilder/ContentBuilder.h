#pragma once
// The content build: JSON sources describing the files of the player's data
// folder, written through the engine's own classes and transfer functions.
//
// One source file describes one data file:
//
//   {
//     "file": "level0.level",           // the data file's name
//     "referencePath": "...",           // how other files refer to it (default: "file")
//     "globalManagers": true,           // every global manager, at its slot's identifier
//     "assetBundle": {"mainAsset": "Crate"}, // written as an asset bundle (below);
//                                            // "compressed": false stores it
//     "objects": [
//       {"name": "Main Camera", "class": "GameObject", "id": 12,
//        "fields": {"m_Layer": 0},
//        "components": [{"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
//                       {"class": "Camera"}]},
//       {"name": "Atlas", "class": "Texture2D", "png": "Art/atlas.png"},
//       ...
//     ]
//   }
//
// Each object is made from its class, reset, filled from the class's type
// tree with the fields the source gives (the rest keep the class's defaults)
// and read back through the class's own transfer, so a new serialized class
// needs nothing here. "name" is the object's key: references give it ("Atlas",
// or {"file": "sharedassets5.assets", "object": "Atlas"} for another file),
// and it becomes m_Name when the source does not set that field. Components
// listed under a game object are named "<game object>/<class>" unless they
// have a name, and are linked both ways. An object may start from a source
// file instead of its defaults: "png" (a texture), "vexil" (a shader's text),
// "ttf" (a dynamic font), "fontTexture" (a dynamic font's empty glyph
// texture), "mesh" (vertices, normals, uv, colors and triangles) or "text"
// (a text asset holding a file's bytes as they are).
//
// A source with "assetBundle" is written as an asset bundle instead of a
// serialized file: a web-stream archive (compressed, or stored as it is with
// "compressed": false) holding one file,
// "CAB-<file>", whose identifier 1 is the AssetBundle object that lists
// every object that is not a component by its name (in lower case), each
// loading all of the file's objects with it, and names the main asset.
// Scripts reach its objects through a download of it (WWW.assetBundle);
// another source referring to one is an error.
//
// Source paths are relative to the content folder, or to the folder of
// generated sources. Every error names the source file, the object and the
// field.
#include <string>
#include <vector>

struct ContentBuildOptions
{
    std::string contentFolder; // root for "png", "vexil", "ttf" and "text" paths
    // Where the build put the source files it generates (sprite sheets drawn
    // by tools/SpriteSheetGenerator): a relative path not found under the
    // content folder is looked up here.
    std::string generatedFolder;
    std::string outputFolder;
    std::vector<std::string> sources; // JSON source files
};

// Builds every source into the output folder. On failure, error holds every
// problem found, one per line, and no file of the failed build is complete.
// The engine's classes must be registered (InitializeEngine).
bool BuildContent(const ContentBuildOptions& options, std::string& error);

// The JSON sources of a content folder: every "*.json" under its "Data"
// folder, sorted by name.
std::vector<std::string> FindContentSources(const std::string& contentFolder);
