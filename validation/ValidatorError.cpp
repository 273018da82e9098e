#include "ValidatorError.h"

#include "XStr.h"

#include <xercesc/sax/SAXParseException.hpp>

ValidatorError::ValidatorError(const xercesc::SAXParseException& e, Level level, const XStr& file)
    : msg(XStr(e.getMessage()).q_str())
    , line(e.getLineNumber())
    , col(e.getColumnNumber())
    , level(level)
    , filename(file.q_str())
{}

ValidatorError::ValidatorError(QString filename, QString msg, Level level)
    : msg(std::move(msg))
    , level(level)
    , filename(std::move(filename))
{}
