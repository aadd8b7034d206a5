#pragma once
// The layer whose drawable an EAGLContext renders into.
#include "Platform/OpenGLES/EAGLDrawable.h"
#include "Platform/QuartzCore/CALayer.h"

class CAEAGLLayer : public CALayer
{
public:
    const EAGLDrawableProperties& drawableProperties() const { return m_Properties; }
    void setDrawableProperties(const EAGLDrawableProperties& properties) { m_Properties = properties; }

private:
    EAGLDrawableProperties m_Properties;
};
