// A pane of tinted glass drawn without shader programs: a named grab of the
// screen behind it, then one fixed-function texture stage that takes the
// grab (projected onto the screen, so the pane shows what lies behind it)
// times the tint. Where the device cannot grab the screen, the pane only
// tints what is behind it.
Shader "Sample/Tinted Glass" {
  Properties {
    _Color ("Tint", Color) = (0.55, 0.8, 1, 1)
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    GrabPass { "_GlassGrab" }
    Pass {
      Cull Off Lighting Off ZWrite Off
      SetTexture [_GlassGrab] { constantColor [_Color] combine texture * constant }
    }
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Pass {
      Cull Off Lighting Off ZWrite Off Blend DstColor Zero
      Color [_Color]
    }
  }
}
