// A tile drawn by the device's fixed-function path on every rendering
// path: lit (specular kept apart from the texture), the face texture
// modulated and doubled, a warm glow added by a second stage, a sphere-mapped
// reflection mixed in by a third, and faded towards the sky's colour with
// the distance by its own linear fog.
Shader "Sample/Fixed Function Tile" {
  Properties {
    _Color ("Tint", Color) = (1, 1, 1, 1)
    _SpecColor ("Specular", Color) = (0.6, 0.6, 0.6, 1)
    _Glow ("Glow", Color) = (0.25, 0.12, 0, 1)
    _MainTex ("Face", 2D) = "white" {}
    _Shine ("Reflection", 2D) = "white" { TexGen SphereMap }
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      Lighting On SeparateSpecular On
      Material { Diffuse [_Color] Ambient [_Color] Specular [_SpecColor] Shininess 0.3 }
      Fog { Mode Linear Color (0.15, 0.18, 0.22, 1) Range 3, 14 }
      SetTexture [_MainTex] { combine texture * primary DOUBLE, texture }
      SetTexture [_MainTex] { constantColor [_Glow] combine previous + constant, previous }
      SetTexture [_Shine] { constantColor (1, 1, 1, 0.7) combine previous lerp(constant) texture, previous }
    }
  }
}
