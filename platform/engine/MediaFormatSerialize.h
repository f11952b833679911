/*
 * Declares a kzm::Object implementing IKZMMediaFormatSerialize, which saves a format object as XML
 * under an element name and loads one back.
 */
#pragma once
// The format serializer object (class "CKZMMediaFormatSerialize").
#include "platform/engine/MediaFormat.h"

class CKZMMediaFormatSerialize final : public kzm::Object<IKZMMediaFormatSerialize> {
public:
    HRESULT SaveToXML(IUnknown* format, const std::string& elementName, std::string* xml) override;
    HRESULT LoadFromXML(const std::string& xml, IUnknown** format) override;
};
