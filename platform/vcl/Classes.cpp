/*
 * Base Assign refuses every source, raising EConvertError; nil is reported separately.
 */
#include "platform/vcl/Classes.h"

void TPersistent::Assign(const TPersistent* source)
{
    throw EConvertError(source ? "Cannot assign this object" : "Cannot assign nil");
}
