#include "ValidatorErrorHandler.h"

#include <xercesc/sax/SAXParseException.hpp>

void ValidatorErrorHandler::warning(const xercesc::SAXParseException& e)
{
    errors.append(ValidatorError(e, ValidatorError::Warning, filename));
}

void ValidatorErrorHandler::error(const xercesc::SAXParseException& e)
{
    if (isAboutDocument(e))
        errors.append(ValidatorError(e, ValidatorError::Error, filename));
}

void ValidatorErrorHandler::fatalError(const xercesc::SAXParseException& e)
{
    if (isAboutDocument(e))
        errors.append(ValidatorError(e, ValidatorError::FatalError, filename));
}

void ValidatorErrorHandler::resetErrors() { errors.clear(); }

void ValidatorErrorHandler::setFilename(const XStr& name)
{
    filename = name;
    resetErrors();
}

void ValidatorErrorHandler::addError(const QString& msg)
{
    errors.append(ValidatorError(filename.q_str(), msg));
}

bool ValidatorErrorHandler::isAboutDocument(const xercesc::SAXParseException& e) const
{
    return XStr(e.getSystemId()).q_str() == filename.q_str();
}
