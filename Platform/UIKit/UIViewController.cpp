#include "Platform/UIKit/UIViewController.h"

#include "Platform/UIKit/UIApplication.h"

UIInterfaceOrientation UIViewController::interfaceOrientation() const
{
    return UIApplication::sharedApplication()->statusBarOrientation();
}
