/*
 * Returns the build setting SLOWNIK_SELF_UPDATE, fixed when this file is compiled.
 */
#include "ticker/SelfUpdateSetting.h"

bool selfUpdateBuiltIn()
{
    return SLOWNIK_SELF_UPDATE;
}
