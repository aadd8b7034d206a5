// Showcase/Compass: the cube map looked up along each vertex's normal in
// view space (TexGen CubeNormal): every part of a ball takes the colour of
// the face it turns towards, a way to see which way a surface faces.
Shader "Showcase/Compass" {
  Properties {
    _Cube ("Directions", Cube) = "" { TexGen CubeNormal }
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      Lighting Off
      SetTexture [_Cube] { combine texture }
    }
  }
}
