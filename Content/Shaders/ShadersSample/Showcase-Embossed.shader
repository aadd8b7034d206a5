// Showcase/Embossed: bumps lit per pixel by the fixed-function stage. The
// normal map holds each texel's normal as colour (0.5 for zero) and
// _LightDir the light's direction the same way; the DOT3 combiner makes
// their dot product, in all four channels, the texel's brightness.
Shader "Showcase/Embossed" {
  Properties {
    _LightDir ("Light Direction", Color) = (0.8, 0.65, 0.9, 1)
    _BumpMap ("Normals", 2D) = "bump" {}
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      Lighting Off
      SetTexture [_BumpMap] { constantColor [_LightDir] combine texture dot3rgba constant }
    }
  }
}
