Shader "Props" {
  Properties {
    _Color ("Main Color", Color) = (1, 0, 0)
    _Shine ("Shine", Range (0.01, 1)) = 0.078125
    [HideInInspector] [Toggle(FOO)] _MainTex ("Base (RGB)", 2D) = "white" { TexGen EyeLinear Matrix [_M] LightmapMode }
    _Plain ("Plain", 3D) = "gray"
    _F ("F", Float) = 1
  }
  Category { ZWrite Off Tags { "Queue" = "Transparent" }
    SubShader { LOD 200 Pass { Cull Off } UsePass "Other/BASE" GrabPass { "_Grab" Name "grab" } }
  }
  Fallback "Diffuse", 3
  Dependency "Base" = "Other"
  CustomEditor "Ed"
}
