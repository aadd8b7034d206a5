Shader "A" { SubShader { Pass { } } }
