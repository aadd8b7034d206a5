// comment
/* nested /* comment */ */
#line 20
#warning careful
Shader "State" { SubShader { Fog { Color (1,1,1,1) Density 0.5 Range 1, 10 Mode Exp2 } Pass {
  Name "base" ZTest [_ZTest] ZWrite Off Cull Front AlphaTest Greater 0.5 ColorMask RGB
  Blend SrcAlpha OneMinusSrcAlpha, One Zero BlendOp RevSub, Max Offset -1, [_Units] Lighting On SeparateSpecular On
  AlphaToMask True Color (1, [_Alpha], 0) GpuProgramId 7 ColorMaterial AmbientAndDiffuse
  Material { Diffuse (1,0,0,1) Ambient [_A] Shininess 0.5 }
  Stencil { Ref 2 Comp Always Pass Replace PassFront IncrWrap FailBack Zero ReadMask 3 }
  BindChannels { Bind "Vertex", vertex Bind "normal", normal Bind "texcoord", texcoord0 }
  SetTexture [_MainTex] { combine texture * primary double, texture ConstantColor (1,0,0,1) }
  SetTexture [_A] { combine previous lerp(texture) constant Matrix [_TM] }
  SetTexture [_B] { combine one - texture alpha * primary + - previous quad }
  SetTexture [_C]
} } Fallback Off }
