/*
 * Supplies Russian wordings for the messages the Xerces-C parser reports, each keyed by the Xerces
 * enumeration its code belongs to (validity, error or exception) and by the code's number. One
 * file-scope table feeds every lookup: templateFor and nameOf build hashes from it on their first
 * call, and describe builds a hash keyed by enumerator name alone. render takes a catalogue entry
 * holding a domain, a code and its values, fetches the template and fills its numbered places in
 * one left-to-right pass. After the hashes are built nothing changes, and no call order is needed,
 * because each hash builds itself when it is first asked.
 */
#include "RussianMessageTable.h"

#include <QHash>
#include <QRegularExpression>

#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/framework/XMLValidityCodes.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>

namespace {

using Catalogue = ParserMessageCatalogue;

// Builds one Entry from a Xerces validity code. Its four values are the domain tag, the
// enumerator's numeric value, the enumerator's name turned into a string literal by #code, and the
// Russian template, in the order Entry's members take them. The code is written as
// xercesc::XMLValid::code, so a name the Xerces header does not declare stops the build instead of
// leaving a row that can never match. The braces carry no trailing comma, so each use in the table
// adds its own.
#define VALIDITY(code, text)                                                                       \
    {                                                                                              \
        Catalogue::Validity, xercesc::XMLValid::code, #code, text                                  \
    }
// Same shape for xercesc::XMLErrs codes, tagged XmlError. In templateFor and nameOf the domain tag
// and the code form the key together, so an XMLErrs code never collides with an XMLValid or
// XMLExcepts code that has the same number. The stringized name is stored as well:
// XMLERROR(ExpectedEqSign, ...) stores the name "ExpectedEqSign", which is what nameOf returns and
// what describe is keyed by.
#define XMLERROR(code, text)                                                                       \
    {                                                                                              \
        Catalogue::XmlError, xercesc::XMLErrs::code, #code, text                                   \
    }
// Same shape for xercesc::XMLExcepts codes, tagged Exception. All three macros give the same Entry
// layout, so templateFor, render, nameOf and describe handle exception codes exactly as they
// handle validity and error codes, with no special case for any domain.
#define EXCEPTION(code, text)                                                                      \
    {                                                                                              \
        Catalogue::Exception, xercesc::XMLExcepts::code, #code, text                               \
    }

// Names, values and content models stay as the parser gave them, in «» so that an empty value
// or one with spaces is still seen. Entries whose template is only a place (the parser passing
// on a text made elsewhere) have no wording of their own: the text they carry is matched by
// itself.
const QVector<RussianMessageTable::Entry> table = {
    // Validity of the document against its schema or DTD.
    VALIDITY(ElementNotDefined, "Элемент «{0}» не объявлен в схеме"),
    VALIDITY(AttNotDefined, "Атрибут «{0}» не объявлен в схеме"),
    VALIDITY(NotationNotDeclared, "Нотация «{0}» используется, но не объявлена"),
    VALIDITY(RootElemNotLikeDocType,
             "Корневой элемент отличается от объявленного в объявлении типа документа (DOCTYPE)"),
    VALIDITY(RequiredAttrNotProvided, "Нет обязательного атрибута «{0}»"),
    VALIDITY(ElementNotValidForContent,
             "Элемент «{0}» здесь не допускается: модель содержимого «{1}»"),
    VALIDITY(BadIDAttrDefType, "Атрибут типа ID должен быть объявлен как #IMPLIED или #REQUIRED"),
    VALIDITY(InvalidEmptyAttValue, "Атрибут не может иметь пустое значение"),
    VALIDITY(ElementAlreadyExists, "Элемент «{0}» уже объявлен"),
    VALIDITY(MultipleIdAttrs, "У элемента «{0}» больше одного атрибута типа ID"),
    VALIDITY(ReusedIDValue, "Значение ID «{0}» уже использовано"),
    VALIDITY(IDNotDeclared, "Ссылка на значение ID «{0}», которого нет в документе"),
    VALIDITY(UnknownNotRefAttr, "Атрибут «{0}» ссылается на необъявленную нотацию «{1}»"),
    VALIDITY(UndeclaredElemInDocType,
             "Элемент «{0}» указан в объявлении типа документа, но не объявлен"),
    VALIDITY(EmptyNotValidForContent, "Пустое содержимое не допускается моделью содержимого «{0}»"),
    VALIDITY(AttNotDefinedForElement, "Атрибут «{0}» не объявлен для элемента «{1}»"),
    VALIDITY(BadEntityRefAttr, "Значение «{0}» атрибута «{1}» типа ENTITY/ENTITIES должно "
                               "ссылаться на внешнюю неразбираемую сущность"),
    VALIDITY(UnknownEntityRefAttr, "Атрибут «{0}» ссылается на неизвестную сущность «{1}»"),
    VALIDITY(ColonNotValidWithNS,
             "Значение атрибута типа ID/IDREF/IDREFS/ENTITY/ENTITIES/NOTATION не может содержать "
             "двоеточие, когда используются пространства имён"),
    VALIDITY(NotEnoughElemsForCM, "Не хватает элементов, которых требует модель содержимого «{0}»"),
    VALIDITY(NoCharDataInCM, "Модель содержимого не допускает текста"),
    VALIDITY(DoesNotMatchEnumList, "Значение «{0}» атрибута «{1}» не входит в перечисление "
                                   "допустимых значений или нотаций его типа"),
    VALIDITY(AttrValNotName,
             "Значение «{0}» атрибута «{1}» не является допустимым именем (Name или NMTOKEN)"),
    VALIDITY(NoMultipleValues, "Атрибут «{0}» не допускает нескольких значений"),
    VALIDITY(NotSameAsFixedValue, "Значение «{1}» атрибута «{0}» не совпадает с его "
                                  "фиксированным значением «{2}»"),
    VALIDITY(RepElemInMixed, "Типы элементов не могут повторяться в смешанной модели содержимого"),
    VALIDITY(FeatureUnsupported, "Не поддерживается: {0}"),
    VALIDITY(GroupContentRestricted,
             "«{0}» не допускается в компоновщике {1}: допускаются только element, group, "
             "choice, sequence и any"),
    VALIDITY(UnknownBaseDatatype, "Базовый тип «{0}» не найден в определении «{1}»"),
    VALIDITY(NoContentForRef, "Объявление {0} с атрибутом ref не может иметь содержимого"),
    VALIDITY(ProhibitedAttributePresent, "Указан запрещённый атрибут «{0}»"),
    VALIDITY(IllegalXMLSpace, "Недопустимое объявление атрибута xml:space"),
    VALIDITY(WrongTargetNamespace,
             "Целевое пространство имён схемы «{0}» отличается от указанного в документе «{1}»"),
    VALIDITY(SimpleTypeHasChild,
             "Элемент «{0}» простого типа не может содержать вложенных элементов"),
    VALIDITY(NoDatatypeValidatorForSimpleType, "Не найдена проверка простого типа элемента «{0}»"),
    VALIDITY(GrammarNotFound, "Не найдена схема для пространства имён «{0}»"),
    VALIDITY(NillNotAllowed, "Атрибут xsi:nil указан для элемента «{0}», который не может "
                             "быть пустым (nillable)"),
    VALIDITY(NilAttrNotEmpty, "Элемент «{0}» отмечен как xsi:nil и должен быть пустым"),
    VALIDITY(FixedDifferentFromActual,
             "Содержимое элемента «{0}» отличается от его фиксированного значения"),
    VALIDITY(NoDatatypeValidatorForAttribute, "Не найдена проверка простого типа атрибута «{0}»"),
    VALIDITY(GenericError, "Ошибка при чтении схемы"),
    VALIDITY(ElementNotQualified,
             "Элемент «{0}» должен быть указан с пространством имён (qualified)"),
    VALIDITY(ElementNotUnQualified,
             "Элемент «{0}» должен быть указан без пространства имён (unqualified)"),
    VALIDITY(VC_IllegalRefInStandalone, "Ссылка на внешнее объявление сущности «{0}» "
                                        "недопустима в автономном (standalone) документе"),
    VALIDITY(NoDefAttForStandalone,
             "Атрибут «{0}» элемента «{1}» имеет значение по умолчанию и в автономном "
             "(standalone) документе должен быть указан"),
    VALIDITY(NoAttNormForStandalone, "Значение атрибута «{0}» в автономном (standalone) "
                                     "документе не должно меняться при нормализации"),
    VALIDITY(NoWSForStandalone,
             "В автономном (standalone) документе между внешне объявленными элементами с "
             "элементным содержимым не должно быть пробельных символов"),
    VALIDITY(VC_EntityNotFound, "Сущность «{0}» не найдена"),
    VALIDITY(PartialMarkupInPE, "Незавершённая разметка в тексте замены параметрической сущности"),
    VALIDITY(DatatypeValidationFailure, "Не удалось проверить «{0}»"),
    VALIDITY(UniqueParticleAttributionFail,
             "Составной тип «{0}» нарушает правило однозначного соответствия частиц в "
             "составляющих «{1}» и «{2}»"),
    VALIDITY(NoAbstractInXsiType, "Абстрактный тип «{0}» нельзя указывать в xsi:type"),
    VALIDITY(NoDirectUseAbstractElement, "Элемент «{0}» абстрактный: используйте "
                                         "неабстрактный элемент его группы подстановки"),
    VALIDITY(NoUseAbstractType, "Тип элемента «{0}» абстрактный: укажите неабстрактный тип "
                                "атрибутом xsi:type"),
    VALIDITY(BadXsiType, "Тип «{0}», указанный в xsi:type, не найден"),
    VALIDITY(NonDerivedXsiType,
             "Тип «{0}», указанный в xsi:type, не является производным от типа элемента «{1}»"),
    VALIDITY(ElemNoSubforBlock, "Элемент «{0}» не допускает подстановки"),
    VALIDITY(TypeNoSubforBlock, "Составной тип «{0}» не допускает подстановки"),
    VALIDITY(AttributeNotQualified,
             "Атрибут «{0}» должен быть указан с пространством имён (qualified)"),
    VALIDITY(AttributeNotUnQualified,
             "Атрибут «{0}» должен быть указан без пространства имён (unqualified)"),
    VALIDITY(IC_FieldMultipleMatch,
             "Поле ограничения идентичности совпадает с несколькими значениями в области "
             "селектора; поле должно совпадать с одним значением"),
    VALIDITY(IC_UnknownField, "Неизвестное поле ограничения идентичности"),
    VALIDITY(IC_AbsentKeyValue, "У ключа ограничения идентичности элемента «{0}» нет значения"),
    VALIDITY(IC_KeyNotEnoughValues,
             "У элемента «{0}» недостаточно значений для ключа ограничения идентичности «{1}»"),
    VALIDITY(IC_KeyMatchesNillable, "Элемент «{0}» объявляет ключ ограничения идентичности, "
                                    "который совпадает с элементом, допускающим xsi:nil"),
    VALIDITY(IC_DuplicateUnique,
             "Повторяющиеся значения ограничения уникальности (unique) элемента «{0}»"),
    VALIDITY(IC_DuplicateKey, "Повторяющиеся значения ключа (key) элемента «{0}»"),
    VALIDITY(IC_KeyRefOutOfScope,
             "Ссылка на ключ «{0}» (keyref) указывает на ключ вне области его действия"),
    VALIDITY(IC_KeyNotFound, "Не найден ключ ограничения идентичности для элемента «{0}»"),
    VALIDITY(NonWSContent, "Текст, кроме пробельных символов, в объявлениях схемы допускается "
                           "только в appinfo и documentation"),
    VALIDITY(EmptyElemNotationAttr,
             "Элемент «{0}» объявлен пустым (EMPTY), но имеет атрибут «{1}» типа NOTATION"),
    VALIDITY(EmptyElemHasContent,
             "Элемент «{0}» объявлен пустым (EMPTY) и не может иметь содержимого, даже ссылок "
             "на сущности, комментариев, инструкций обработки или пробельных символов"),
    VALIDITY(ElemOneNotationAttr, "У элемента «{0}» больше одного атрибута типа NOTATION"),
    VALIDITY(AttrDupToken, "В атрибуте «{0}» повторяется лексема «{1}»"),
    VALIDITY(ElemChildrenHasInvalidWS,
             "Модель содержимого элемента «{0}» не допускает экранированных пробельных символов"),

    // Well-formedness of documents and schemas, and the loading of schemas.
    XMLERROR(NotationAlreadyExists, "Нотация «{0}» уже объявлена"),
    XMLERROR(AttListAlreadyExists, "Атрибут «{0}» уже объявлен для элемента «{1}»"),
    XMLERROR(ContradictoryEncoding,
             "Кодировка «{0}» из XML-объявления или заданная вручную противоречит "
             "определённой по содержимому; она не учитывается"),
    XMLERROR(UndeclaredElemInCM, "Элемент «{0}» указан в модели содержимого, но не объявлен"),
    XMLERROR(UndeclaredElemInAttList,
             "Элемент «{0}» указан в объявлении атрибутов (ATTLIST), но не объявлен"),
    XMLERROR(XIncludeResourceErrorWarning, "Не удалось включить документ «{0}»"),
    XMLERROR(XIncludeCannotOpenFile, "Не удалось открыть включаемый текстовый файл «{0}»"),
    XMLERROR(XIncludeIncludeFailedResourceError, "Не удалось включить ресурс «{0}»"),
    XMLERROR(FeatureUnsupported, "«{0}» не допускается в содержимом simpleType: допускаются "
                                 "только list, union и restriction"),
    XMLERROR(TopLevelNoNameComplexType, "У глобального составного типа должно быть имя"),
    XMLERROR(TopLevelNoNameAttribute, "У глобального объявления атрибута должно быть имя"),
    XMLERROR(NoNameRefAttribute, "У объявления атрибута должен быть атрибут name или ref"),
    XMLERROR(NoNameRefElement, "У объявления элемента должен быть атрибут name или ref"),
    XMLERROR(NoNameRefGroup, "У объявления группы должен быть атрибут name или ref"),
    XMLERROR(NoNameRefAttGroup, "У объявления группы атрибутов должен быть атрибут name или ref"),
    XMLERROR(AnonComplexTypeWithName, "У анонимного составного типа в элементе «{0}» указано имя"),
    XMLERROR(AnonSimpleTypeWithName, "У анонимного простого типа в элементе «{0}» указано имя"),
    XMLERROR(InvalidElementContent,
             "Содержимое объявления элемента должно соответствовать (annotation?, (simpleType | "
             "complexType)?, (unique | key | keyref)*)"),
    XMLERROR(SimpleTypeContentError, "Недопустимое содержимое простого типа «{0}»: "
                                     "допускаются только list, union и restriction"),
    XMLERROR(ExpectedSimpleTypeInList,
             "В определении списка (list) типа «{0}» ожидается простой тип"),
    XMLERROR(ListUnionRestrictionError,
             "Недопустимое содержимое list, union или restriction типа «{0}»"),
    XMLERROR(SimpleTypeDerivationByListError,
             "Недопустимое содержимое определения списка (list) типа «{0}»"),
    XMLERROR(ExpectedSimpleTypeInRestriction,
             "В определении ограничения (restriction) типа «{0}» ожидается простой тип"),
    XMLERROR(DuplicateFacet, "Фасет «{0}» уже задан"),
    XMLERROR(ExpectedSimpleTypeInUnion,
             "В определении объединения (union) типа «{0}» ожидается простой тип"),
    XMLERROR(EmptySimpleTypeContent, "Пустое содержимое определения простого типа"),
    XMLERROR(InvalidSimpleContent,
             "В определении simpleContent ожидается restriction или extension"),
    XMLERROR(UnspecifiedBase,
             "В определении restriction или extension должен быть указан атрибут base"),
    XMLERROR(InvalidComplexContent,
             "В определении complexContent ожидается restriction или extension"),
    XMLERROR(SchemaElementContentError, "Недопустимое содержимое элемента schema"),
    XMLERROR(ContentError, "Недопустимое содержимое типа «{0}»"),
    XMLERROR(UnknownSimpleType, "Неизвестный простой тип «{0}»"),
    XMLERROR(UnknownComplexType, "Неизвестный составной тип «{0}»"),
    XMLERROR(UnresolvedPrefix, "Префикс «{0}» не связан с пространством имён"),
    XMLERROR(RefElementNotFound, "Элемент «{0}», на который указывает ссылка, не найден"),
    XMLERROR(TypeNotFound, "Тип «{0}:{1}» не найден"),
    XMLERROR(TopLevelAttributeNotFound, "Атрибут «{0}» не найден"),
    XMLERROR(InvalidChildInComplexType, "Недопустимый элемент «{0}» в определении составного типа"),
    XMLERROR(BaseTypeNotFound, "Базовый тип «{0}» не найден"),
    XMLERROR(DatatypeValidatorCreationError, "Не удалось создать проверку типа «{0}»"),
    XMLERROR(InvalidChildFollowingSimpleContent,
             "Недопустимый элемент после определения simpleContent в составном типе"),
    XMLERROR(InvalidChildFollowingConplexContent,
             "Недопустимый элемент после определения complexContent в составном типе"),
    XMLERROR(AttributeDefaultFixedValue,
             "У атрибута «{0}» не может быть одновременно фиксированного значения и значения "
             "по умолчанию"),
    XMLERROR(NotOptionalDefaultAttValue,
             "Атрибут «{0}» со значением по умолчанию должен быть необязательным"),
    XMLERROR(DuplicateAttribute, "Атрибут «{0}» объявлен в одной области больше одного раза"),
    XMLERROR(AttributeWithTypeAndSimpleType,
             "У атрибута «{0}» не может быть одновременно атрибута type и определения simpleType"),
    XMLERROR(AttributeSimpleTypeNotFound, "Простой тип «{0}:{1}» атрибута «{2}» не найден"),
    XMLERROR(ElementWithFixedAndDefault,
             "У элемента «{0}» не может быть одновременно фиксированного значения и значения "
             "по умолчанию"),
    XMLERROR(InvalidDeclarationName, "Недопустимое имя {0} «{1}»"),
    XMLERROR(ElementWithTypeAndAnonType,
             "У элемента «{0}» не может быть одновременно атрибута type и определения "
             "simpleType/complexType"),
    XMLERROR(NotSimpleOrMixedElement,
             "У элемента «{0}» есть фиксированное значение или значение по умолчанию, поэтому "
             "его модель содержимого должна быть простой или смешанной"),
    XMLERROR(DisallowedSimpleTypeExtension,
             "Атрибут final простого типа «{0}», который расширяет «{1}», запрещает расширение"),
    XMLERROR(InvalidSimpleContentBase,
             "Тип «{0}», указанный как базовый в simpleContent, не должен иметь составного "
             "содержимого"),
    XMLERROR(InvalidComplexTypeBase,
             "Тип «{0}» простой и не может быть базовым для ограничения (restriction) в "
             "составном типе"),
    XMLERROR(InvalidChildInSimpleContent,
             "Недопустимый элемент после restriction или extension в simpleContent"),
    XMLERROR(InvalidChildInComplexContent,
             "Недопустимый элемент после restriction или extension в complexContent"),
    XMLERROR(AnnotationError, "Повторная аннотация в типе «{0}»"),
    XMLERROR(DisallowedBaseDerivation,
             "Тип «{0}» не может использоваться в собственном определении union, list или "
             "restriction"),
    XMLERROR(InvalidBlockValue, "Недопустимое значение атрибута block «{0}»"),
    XMLERROR(InvalidFinalValue, "Недопустимое значение атрибута final «{0}»"),
    XMLERROR(InvalidSubstitutionGroupElement,
             "Элемент «{0}» не может входить в группу подстановки с головным элементом «{1}»"),
    XMLERROR(SubstitutionGroupTypeMismatch,
             "Тип элемента «{0}» не является производным от типа головного элемента группы "
             "подстановки"),
    XMLERROR(DuplicateElementDeclaration,
             "Элемент «{0}» объявлен в одной области больше одного раза"),
    XMLERROR(InvalidAttValue, "Недопустимое значение «{0}» атрибута «{1}»"),
    XMLERROR(AttributeRefContentError,
             "У атрибута «{0}» одновременно указаны ref и встроенное определение simpleType "
             "или атрибут form или type"),
    XMLERROR(DuplicateRefAttribute,
             "Повторная ссылка на атрибут «{0}:{1}» в определении составного типа"),
    XMLERROR(ForbiddenDerivationByRestriction,
             "Наследование ограничением запрещено базовым типом «{0}» или глобально"),
    XMLERROR(ForbiddenDerivationByExtension,
             "Наследование расширением запрещено базовым типом «{0}» или глобально"),
    XMLERROR(BaseNotComplexType, "Базовый тип в определении complexContent должен быть составным"),
    XMLERROR(ImportNamespaceDifference,
             "Целевое пространство имён импортируемой схемы «{0}» — «{1}», а ожидается «{2}»"),
    XMLERROR(DeclarationNoSchemaLocation,
             "В элементе «{0}» должен быть указан атрибут schemaLocation"),
    XMLERROR(IncludeNamespaceDifference,
             "У включаемой схемы «{0}» другое целевое пространство имён «{1}»"),
    XMLERROR(OnlyAnnotationExpected, "Допускается не больше одной аннотации"),
    XMLERROR(InvalidAttributeContent,
             "Содержимое атрибута «{0}» должно соответствовать (annotation?, simpleType?)"),
    XMLERROR(AttributeRequiredGlobal,
             "Атрибут «{0}» должен быть указан в глобальных объявлениях {1}"),
    XMLERROR(AttributeRequiredLocal,
             "Атрибут «{0}» должен быть указан в локальных объявлениях {1}"),
    XMLERROR(AttributeDisallowedGlobal,
             "Атрибут «{0}» не допускается в глобальных объявлениях {1}"),
    XMLERROR(AttributeDisallowedLocal, "Атрибут «{0}» не допускается в локальных объявлениях {1}"),
    XMLERROR(InvalidMin2MaxOccurs,
             "Значение minOccurs «{0}» не должно быть больше значения maxOccurs «{1}»"),
    XMLERROR(AnyAttributeContentError, "Повторная аннотация в объявлении anyAttribute"),
    XMLERROR(NoNameGlobalElement, "У глобального объявления {0} должно быть имя"),
    XMLERROR(NoCircularDefinition, "Циклическое определение в «{0}»"),
    XMLERROR(DuplicateGlobalType,
             "Глобальный тип «{0}:{1}» объявлен больше одного раза или объявлен также как {2}"),
    XMLERROR(DuplicateGlobalDeclaration, "Глобальное объявление {0} «{1}» встречается больше "
                                         "одного раза"),
    XMLERROR(WS_CollapseExpected,
             "Недопустимое значение «{0}» фасета whiteSpace: ожидается collapse"),
    XMLERROR(Import_1_1, "Пространство имён в объявлении импорта должно отличаться от целевого "
                         "пространства имён импортирующей схемы"),
    XMLERROR(Import_1_2, "У импортирующей схемы должно быть целевое пространство имён, если в "
                         "объявлении импорта пространство имён не указано"),
    XMLERROR(ElemIDValueConstraint,
             "У элемента «{0}» не может быть ограничения значения «{1}», если его тип "
             "производный от ID"),
    XMLERROR(NoNotationType, "Элемент или атрибут «{0}» имеет тип NOTATION"),
    XMLERROR(EmptiableMixedContent,
             "У элемента «{0}» смешанное содержимое, и частица его типа содержимого должна "
             "допускать пустоту"),
    XMLERROR(EmptyComplexRestrictionDerivation,
             "Определение составного типа имеет пустое содержимое, а базовый тип не пуст или не "
             "имеет частицы, допускающей пустоту"),
    XMLERROR(MixedOrElementOnly,
             "Типы содержимого базового типа «{0}» и производного типа «{1}» должны быть оба "
             "смешанными или оба только элементными"),
    XMLERROR(InvalidContentRestriction,
             "Производный тип содержимого не является допустимым ограничением базового"),
    XMLERROR(ForbiddenDerivation,
             "Наследование расширением или ограничением запрещено базовым типом «{0}» или "
             "глобально"),
    XMLERROR(AtomicItemType,
             "Определение типа элемента списка должно быть атомарным или объединением только "
             "атомарных типов"),
    XMLERROR(GroupContentError, "Группа «{0}» должна содержать компоновщик all, choice или "
                                "sequence"),
    XMLERROR(AttGroupContentError,
             "Содержимое группы атрибутов «{0}» должно соответствовать (annotation?, "
             "((attribute | attributeGroup)*, anyAttribute?))"),
    XMLERROR(MinMaxOnGroupChild, "У компоновщика верхнего уровня в группе не должно быть "
                                 "атрибутов minOccurs и maxOccurs"),
    XMLERROR(DeclarationNotFound, "Объявление {0} «{1}:{2}» не найдено"),
    XMLERROR(AllContentLimited,
             "Группа с компоновщиком all может быть только типом содержимого составного типа"),
    XMLERROR(BadMinMaxAllCT,
             "У группы с компоновщиком all, образующей тип содержимого составного типа, "
             "minOccurs и maxOccurs должны быть равны 1"),
    XMLERROR(BadMinMaxAllElem, "У объявления элемента в компоновщике all minOccurs и maxOccurs "
                               "должны быть равны 0 или 1"),
    XMLERROR(DuplicateAttInDerivation, "Атрибут «{0}» уже определён в базовом типе"),
    XMLERROR(NotExpressibleWildCardIntersection,
             "Пересечение шаблонов подстановки атрибутов должно быть выразимо"),
    XMLERROR(BadAttDerivation_1, "У базового типа нет атрибутов"),
    XMLERROR(BadAttDerivation_2, "Атрибут «{0}» имеет значение use, несовместимое с базовым типом"),
    XMLERROR(BadAttDerivation_3,
             "Тип атрибута «{0}» должен быть получен ограничением типа соответствующего "
             "атрибута базового типа"),
    XMLERROR(BadAttDerivation_4,
             "У атрибута «{0}» нет фиксированного значения или оно отличается от "
             "фиксированного значения в базовом типе"),
    XMLERROR(BadAttDerivation_5,
             "Целевое пространство имён атрибута «{0}» не допускается шаблоном подстановки "
             "базового типа, или у базового типа нет шаблона подстановки"),
    XMLERROR(BadAttDerivation_6,
             "Шаблон подстановки атрибутов есть в производном типе, но нет в базовом"),
    XMLERROR(BadAttDerivation_7, "Шаблон подстановки атрибутов производного типа не является "
                                 "подмножеством шаблона базового типа"),
    XMLERROR(BadAttDerivation_8,
             "Атрибут «{0}» не может иметь в производном типе другое значение use, если в "
             "базовом типе оно prohibited"),
    XMLERROR(BadAttDerivation_9,
             "Шаблон подстановки атрибутов производного типа должен совпадать с шаблоном "
             "базового типа или быть строже"),
    XMLERROR(AllContentError,
             "Неожиданное «{0}» в содержимом компоновщика all: допускаются только элементы"),
    XMLERROR(RedefineNamespaceDifference,
             "У переопределяемой схемы «{0}» другое целевое пространство имён «{1}»"),
    XMLERROR(Redefine_InvalidSimpleType,
             "Простой тип в redefine должен содержать определение restriction"),
    XMLERROR(Redefine_InvalidSimpleTypeBase,
             "Атрибут base простого типа в redefine должен ссылаться на исходный тип с тем же "
             "именем"),
    XMLERROR(Redefine_InvalidComplexType,
             "Составной тип в redefine должен содержать определение restriction или extension"),
    XMLERROR(Redefine_InvalidComplexTypeBase,
             "Атрибут base составного типа в redefine должен ссылаться на исходный тип с тем же "
             "именем"),
    XMLERROR(Redefine_InvalidGroupMinMax,
             "У группы «{0}» minOccurs и maxOccurs должны быть равны 1"),
    XMLERROR(Redefine_DeclarationNotFound,
             "В переопределяемой схеме не найдено объявление, соответствующее «{0}»"),
    XMLERROR(Redefine_GroupRefCount,
             "Объявление группы в redefine может ссылаться на себя только один раз"),
    XMLERROR(Redefine_AttGroupRefCount,
             "Объявление группы атрибутов в redefine может ссылаться на себя только один раз"),
    XMLERROR(Redefine_InvalidChild, "Объявление redefine не может содержать «{0}»"),
    XMLERROR(Notation_DeclNotFound, "Объявление нотации «{0}:{1}» не найдено"),
    XMLERROR(IC_DuplicateDecl, "Несколько ограничений идентичности имеют имя «{0}»"),
    XMLERROR(IC_BadContent, "Объявление ограничения идентичности должно соответствовать "
                            "(annotation?, selector, field+)"),
    XMLERROR(IC_KeyRefReferNotFound,
             "Ссылка на ключ «{0}» (keyref) указывает на неизвестный ключ «{1}»"),
    XMLERROR(IC_KeyRefCardinality,
             "Число полей ссылки на ключ «{0}» (keyref) и ключа «{1}» должно совпадать"),
    XMLERROR(IC_XPathExprMissing, "Выражение XPath отсутствует или пусто"),
    XMLERROR(AttUseCorrect,
             "Фиксированное значение в ссылке на атрибут не задано или отличается от "
             "фиксированного значения «{0}»"),
    XMLERROR(AttDeclPropCorrect3,
             "Атрибут «{0}» имеет тип ID или производный от ID и не может иметь значения по "
             "умолчанию или фиксированного значения"),
    XMLERROR(AttDeclPropCorrect5,
             "Атрибут «{0}» — ещё один атрибут этого составного типа с типом, производным от ID"),
    XMLERROR(AttGrpPropCorrect3,
             "Атрибут «{0}» — ещё один атрибут этой группы атрибутов с типом, производным от ID"),
    XMLERROR(InvalidTargetNSValue,
             "Пустое значение атрибута targetNamespace недопустимо: целевое пространство имён "
             "либо не указывается, либо не пусто"),
    XMLERROR(InvalidRedefine, "«{0}» уже включена или переопределена"),
    XMLERROR(InvalidNSReference, "Ссылка на пространство имён «{0}» без объявления импорта"),
    XMLERROR(NotAllContent,
             "Компоновщик all в определении составного типа должен составлять всё содержимое "
             "определения"),
    XMLERROR(InvalidAnnotationContent,
             "Аннотация может содержать только объявления appinfo и documentation"),
    XMLERROR(InvalidFacetName, "Недопустимое имя фасета «{0}»"),
    XMLERROR(InvalidXMLSchemaRoot, "Корневой элемент XML-схемы должен называться schema"),
    XMLERROR(CircularSubsGroup, "Циклическая группа подстановки в элементе «{0}»"),
    XMLERROR(ELTSchemaNS, "Элемент «{0}» должен принадлежать пространству имён XML Schema"),
    XMLERROR(InvalidAttTNS, "Целевым пространством имён атрибута «{0}» не может быть "
                            "http://www.w3.org/2001/XMLSchema-instance"),
    XMLERROR(NSDeclInvalid, "Недопустимое объявление пространства имён"),
    XMLERROR(DOMLevel1Node, "Исправление пространств имён невозможно для узла DOM уровня 1"),
    XMLERROR(DuplicateAnyAttribute,
             "В объявлении составного типа больше одного объявления anyAttribute"),
    XMLERROR(AnyAttributeBeforeAttribute, "После anyAttribute не должно быть других объявлений"),
    XMLERROR(EntityExpansionLimitExceeded,
             "В документе раскрыто больше {0} ссылок на сущности — это предел, установленный "
             "программой"),
    XMLERROR(ExpectedCommentOrCDATA, "Ожидается комментарий или раздел CDATA"),
    XMLERROR(ExpectedAttrName, "Ожидается имя атрибута"),
    XMLERROR(ExpectedNotationName, "Ожидается имя нотации"),
    XMLERROR(NoRepInMixed, "Недопустимое повторение элементов в смешанной модели содержимого"),
    XMLERROR(ExpectedDefAttrDecl, "Ожидается объявление значения атрибута по умолчанию"),
    XMLERROR(ExpectedEqSign, "Ожидается знак равенства"),
    XMLERROR(ExpectedElementName, "Ожидается имя элемента"),
    XMLERROR(CommentsMustStartWith, "Комментарий должен начинаться с <!--"),
    XMLERROR(InvalidDocumentStructure, "Недопустимая структура документа"),
    XMLERROR(ExpectedDeclString, "Ожидается объявление version, encoding или standalone"),
    XMLERROR(BadXMLVersion, "Недопустимое объявление версии XML"),
    XMLERROR(UnsupportedXMLVersion, "Версия XML «{0}» не поддерживается"),
    XMLERROR(UnterminatedXMLDecl, "Незавершённое XML-объявление"),
    XMLERROR(BadXMLEncoding, "Недопустимое объявление кодировки «{0}» в XML-объявлении"),
    XMLERROR(BadStandalone, "Недопустимое объявление standalone"),
    XMLERROR(UnterminatedComment, "Незавершённый комментарий"),
    XMLERROR(PINameExpected, "Ожидается имя инструкции обработки"),
    XMLERROR(UnterminatedPI, "Незавершённая инструкция обработки"),
    XMLERROR(InvalidCharacter, "Недопустимый символ 0x{0}"),
    XMLERROR(UnterminatedStartTag, "Незавершённый открывающий тег «{0}»"),
    XMLERROR(ExpectedAttrValue, "Ожидается значение атрибута"),
    XMLERROR(UnterminatedEndTag, "Незавершённый закрывающий тег «{0}»"),
    XMLERROR(ExpectedAttributeType, "Ожидается тип атрибута «{0}» элемента «{1}»"),
    XMLERROR(ExpectedEndOfTagX, "Ожидается конец тега «{0}»"),
    XMLERROR(ExpectedMarkup,
             "Ожидается имя тега, комментарий, инструкция обработки или другая разметка"),
    XMLERROR(NotValidAfterContent,
             "Недопустимое содержимое после закрывающего тега корневого элемента"),
    XMLERROR(ExpectedComment, "Ожидается комментарий"),
    XMLERROR(ExpectedCommentOrPI, "Ожидается комментарий или инструкция обработки"),
    XMLERROR(ExpectedWhitespace, "Ожидается пробельный символ"),
    XMLERROR(NoRootElemInDOCTYPE, "В объявлении типа документа (DOCTYPE) ожидается корневой "
                                  "элемент"),
    XMLERROR(ExpectedQuotedString, "Ожидается строка в кавычках"),
    XMLERROR(ExpectedPublicId, "Ожидается публичный идентификатор"),
    XMLERROR(InvalidPublicIdChar, "Недопустимый символ 0x{0} в публичном идентификаторе"),
    XMLERROR(UnterminatedDOCTYPE, "Незавершённое объявление типа документа (DOCTYPE)"),
    XMLERROR(InvalidCharacterInIntSubset, "Недопустимый символ 0x{0} во внутреннем подмножестве"),
    XMLERROR(UnexpectedWhitespace, "Неожиданный пробельный символ"),
    XMLERROR(InvalidCharacterInAttrValue, "Недопустимый символ 0x{1} в значении атрибута «{0}»"),
    XMLERROR(ExpectedMarkupDecl, "Ожидается объявление разметки"),
    XMLERROR(TextDeclNotLegalHere, "Текстовое объявление (TEXT) здесь недопустимо"),
    XMLERROR(ConditionalSectInIntSubset, "Условный раздел во внутреннем подмножестве"),
    XMLERROR(ExpectedPEName, "Ожидается имя параметрической сущности"),
    XMLERROR(UnterminatedEntityDecl, "Незавершённое объявление сущности «{0}»"),
    XMLERROR(InvalidCharacterRef, "Недопустимая ссылка на символ"),
    XMLERROR(UnterminatedCharRef, "Незавершённая ссылка на символ"),
    XMLERROR(ExpectedEntityRefName, "Ожидается имя сущности в ссылке"),
    XMLERROR(EntityNotFound, "Сущность «{0}» не найдена"),
    XMLERROR(NoUnparsedEntityRefs, "Ссылка на неразбираемую сущность «{0}» здесь недопустима"),
    XMLERROR(UnterminatedEntityRef, "Незавершённая ссылка на сущность «{0}»"),
    XMLERROR(RecursiveEntity, "Рекурсивное раскрытие сущности «{0}»"),
    XMLERROR(PartialMarkupInEntity, "Незавершённая разметка в значении сущности"),
    XMLERROR(UnterminatedElementDecl, "Незавершённое объявление элемента «{0}»"),
    XMLERROR(ExpectedContentSpecExpr, "Ожидается описание содержимого элемента «{0}»"),
    XMLERROR(ExpectedAsterisk, "Ожидается «*»"),
    XMLERROR(UnterminatedContentModel, "Смешанная модель содержимого «{0}» завершена неверно"),
    XMLERROR(ExpectedSystemOrPublicId, "Ожидается системный или публичный идентификатор"),
    XMLERROR(UnterminatedNotationDecl, "Незавершённое объявление нотации"),
    XMLERROR(ExpectedSeqChoiceLeaf, "Ожидается «,», «|» или «)»"),
    XMLERROR(ExpectedChoiceOrCloseParen, "Ожидается «|» или «)»"),
    XMLERROR(ExpectedSeqOrCloseParen,
             "Ожидается «,», «|» или «)» в модели содержимого элемента «{0}»"),
    XMLERROR(ExpectedEnumValue, "Ожидается значение перечисления для атрибута «{0}»"),
    XMLERROR(ExpectedEnumSepOrParen, "Ожидается «|» или «)»"),
    XMLERROR(UnterminatedEntityLiteral, "Незавершённое значение сущности"),
    XMLERROR(MoreEndThanStartTags, "Закрывающий тег без соответствующего открывающего"),
    XMLERROR(ExpectedOpenParen, "Ожидается «(»"),
    XMLERROR(AttrAlreadyUsedInSTag, "Атрибут «{0}» уже указан у элемента «{1}»"),
    XMLERROR(BracketInAttrValue, "Символ «<» недопустим в значении атрибута «{0}»: "
                                 "используйте &lt;"),
    XMLERROR(Expected2ndSurrogateChar,
             "За старшим суррогатным символом не следует допустимый второй символ пары"),
    XMLERROR(ExpectedEndOfConditional, "Ожидается «]]>» в конце условного раздела"),
    XMLERROR(ExpectedIncOrIgn, "Здесь ожидается INCLUDE или IGNORE"),
    XMLERROR(ExpectedINCLUDEBracket, "После INCLUDE или IGNORE ожидается «[»"),
    XMLERROR(UnexpectedEOE, "Неожиданный конец сущности «{0}»"),
    XMLERROR(PEPropogated,
             "Параметрическая сущность выходит за пределы внутреннего или внешнего подмножества"),
    XMLERROR(ExtraCloseSquare, "Непарный символ «]»"),
    XMLERROR(PERefInMarkupInIntSubset, "Ссылки на параметрические сущности недопустимы внутри "
                                       "разметки во внутреннем подмножестве"),
    XMLERROR(EntityPropogated, "Сущность выходит из содержимого документа за его пределы"),
    XMLERROR(ExpectedNumericalCharRef, "После &# ожидается числовой код символа"),
    XMLERROR(ExpectedOpenSquareBracket, "Ожидается «[»"),
    XMLERROR(BadSequenceInCharData, "Последовательность «]]>» недопустима в тексте"),
    XMLERROR(IllegalSequenceInComment, "Последовательность «--» недопустима в комментарии"),
    XMLERROR(UnterminatedCDATASection, "Незавершённый раздел CDATA"),
    XMLERROR(ExpectedNDATA, "Ожидается NDATA"),
    XMLERROR(NDATANotValidForPE, "NDATA недопустимо для параметрических сущностей"),
    XMLERROR(HexRadixMustBeLowerCase,
             "В шестнадцатеричных ссылках на символы нужно писать «x», а не «X»"),
    XMLERROR(DeclStringRep, "Объявление {0} уже встречалось"),
    XMLERROR(DeclStringsInWrongOrder,
             "Объявления в XML-объявлении должны идти в порядке version, encoding, standalone"),
    XMLERROR(NoExtRefsInAttValue, "В значении атрибута нельзя ссылаться на внешнюю сущность"),
    XMLERROR(XMLDeclMustBeLowerCase,
             "XML-объявление или текстовое объявление должно начинаться с «<?xml », а не «<?XML »"),
    XMLERROR(ExpectedEntityValue,
             "Ожидается значение сущности или публичный либо системный идентификатор"),
    XMLERROR(BadDigitForRadix, "«{0}» — недопустимая цифра для этого основания"),
    XMLERROR(EndedWithTagsOnStack,
             "Документ кончился раньше, чем закрыты все элементы; последний открытый — «{0}»"),
    XMLERROR(NestedCDATA, "Вложенный раздел CDATA недопустим"),
    XMLERROR(UnknownPrefix, "Префикс «{0}» не связан с пространством имён"),
    XMLERROR(PartialTagMarkupError, "Открывающий и закрывающий теги находятся в разных "
                                    "сущностях"),
    XMLERROR(EmptyMainEntity, "XML-документ не может быть пустым"),
    XMLERROR(CDATAOutsideOfContent, "Раздел CDATA недопустим вне корневого элемента"),
    XMLERROR(Unexpected2ndSurrogateChar, "Неожиданный младший суррогатный символ"),
    XMLERROR(NoPIStartsWithXML, "Инструкция обработки не может начинаться с «xml»"),
    XMLERROR(XMLDeclMustBeFirst,
             "XML-объявление или текстовое объявление должно начинаться в строке 1, столбце 1"),
    XMLERROR(XMLVersionRequired, "В XML-объявлении обязательно объявление version"),
    XMLERROR(StandaloneNotLegal,
             "Объявление standalone допустимо только в основной сущности документа"),
    XMLERROR(EncodingRequired, "В текстовом объявлении обязательно объявление encoding"),
    XMLERROR(ColonNotLegalWithNS,
             "Двоеточие недопустимо в именах, когда используются пространства имён"),
    XMLERROR(BadSchemaLocation,
             "schemaLocation не состоит из пар «пространство имён — расположение»"),
    XMLERROR(SchemaScanFatalError, "Неустранимая ошибка при чтении схемы"),
    XMLERROR(IllegalRefInStandalone, "Ссылка на внешнее объявление сущности «{0}» недопустима в "
                                     "автономном (standalone) документе"),
    XMLERROR(PEBetweenDecl, "Незавершённая разметка в тексте замены параметрической сущности "
                            "в законченном объявлении"),
    XMLERROR(NoEmptyStrNamespace,
             "Недопустимое пространство имён в связи префикса с пространством имён «{0}»"),
    XMLERROR(NoUseOfxmlnsAsPrefix, "Префикс xmlns нельзя явно связать с пространством имён"),
    XMLERROR(NoUseOfxmlnsURI, "Пространство имён xmlns нельзя явно связать с префиксом"),
    XMLERROR(PrefixXMLNotMatchXMLURI,
             "Префикс xml нельзя связать с пространством имён, кроме его собственного"),
    XMLERROR(XMLURINotMatchXMLPrefix,
             "Пространство имён xml нельзя связать с префиксом, кроме xml"),
    XMLERROR(NoXMLNSAsElementPrefix, "У элемента «{0}» не может быть префикса xmlns"),
    XMLERROR(CT_SimpleTypeChildRequired, "Ограничение (restriction) должно содержать "
                                         "определение simpleType"),
    XMLERROR(InvalidRootElemInDOCTYPE,
             "Недопустимый корневой элемент «{0}» в объявлении типа документа (DOCTYPE)"),
    XMLERROR(InvalidElementName, "Недопустимое имя элемента «{0}»"),
    XMLERROR(InvalidAttrName, "Недопустимое имя атрибута «{0}»"),
    XMLERROR(InvalidEntityRefName, "Недопустимое имя сущности в ссылке «{0}»"),
    XMLERROR(DuplicateDocTypeDecl, "Объявление типа документа (DOCTYPE) уже встречалось"),
    XMLERROR(XIncludeOrphanFallback,
             "Элемент fallback не является непосредственным потомком элемента include"),
    XMLERROR(XIncludeNoHref, "Элемент include без атрибута href"),
    XMLERROR(XIncludeXPointerNotSupported,
             "Элемент include с указанием XPointer: XPointer не поддерживается"),
    XMLERROR(XIncludeInvalidParseVal,
             "Недопустимое значение «{0}» атрибута parse: ожидается text или xml"),
    XMLERROR(XIncludeMultipleFallbackElems, "Несколько элементов fallback в документе «{0}»"),
    XMLERROR(XIncludeIncludeFailedNoFallback,
             "В документе «{0}» включение не удалось, а элемента fallback нет"),
    XMLERROR(XIncludeCircularInclusionLoop, "Циклическое включение в документе «{0}»"),
    XMLERROR(XIncludeCircularInclusionDocIncludesSelf, "Документ «{0}» включает сам себя"),
    XMLERROR(XIncludeDisallowedChild, "Элемент «{0}» не допускается как потомок элемента include"),
    XMLERROR(XIncludeConflictingNotation,
             "Включаемая нотация «{0}» противоречит уже объявленной нотации"),
    XMLERROR(XIncludeConflictingEntity,
             "Включаемая сущность «{0}» противоречит уже объявленной сущности"),

    // Values of simple types, which the validity messages pass on as they are.
    EXCEPTION(VALUE_NotMatch_Pattern,
              "Значение «{0}» не соответствует шаблону (фасет pattern) «{1}»"),
    EXCEPTION(VALUE_Not_Base64, "Значение «{0}» не является двоичными данными в кодировке Base64"),
    EXCEPTION(VALUE_Not_HexBin,
              "Значение «{0}» не является двоичными данными в шестнадцатеричной записи"),
    EXCEPTION(VALUE_GT_maxLen,
              "Длина значения «{0}» — «{1}», больше значения фасета maxLength «{2}»"),
    EXCEPTION(VALUE_LT_minLen,
              "Длина значения «{0}» — «{1}», меньше значения фасета minLength «{2}»"),
    EXCEPTION(VALUE_NE_Len, "Длина значения «{0}» — «{1}», не равна значению фасета length «{2}»"),
    EXCEPTION(VALUE_NotIn_Enumeration,
              "Значение «{0}» не входит в перечисление допустимых значений"),
    EXCEPTION(VALUE_exceed_totalDigit, "В значении «{0}» «{1}» цифр, больше значения фасета "
                                       "totalDigits «{2}»"),
    EXCEPTION(VALUE_exceed_fractDigit, "В значении «{0}» «{1}» цифр дробной части, больше "
                                       "значения фасета fractionDigits «{2}»"),
    EXCEPTION(VALUE_exceed_maxIncl,
              "Значение «{0}» должно быть не больше значения фасета maxInclusive «{1}»"),
    EXCEPTION(VALUE_exceed_maxExcl,
              "Значение «{0}» должно быть меньше значения фасета maxExclusive «{1}»"),
    EXCEPTION(VALUE_exceed_minIncl,
              "Значение «{0}» должно быть не меньше значения фасета minInclusive «{1}»"),
    EXCEPTION(VALUE_exceed_minExcl,
              "Значение «{0}» должно быть больше значения фасета minExclusive «{1}»"),
    EXCEPTION(VALUE_WS_replaced,
              "В значении «{0}» пробельные символы не заменены пробелами (whiteSpace replace)"),
    EXCEPTION(VALUE_WS_collapsed,
              "В значении «{0}» пробельные символы не свёрнуты (whiteSpace collapse)"),
    EXCEPTION(VALUE_Invalid_NCName, "Значение «{0}» не является допустимым NCName"),
    EXCEPTION(VALUE_Invalid_Name, "Значение «{0}» не является допустимым {1}"),
    EXCEPTION(VALUE_ID_Not_Unique, "Значение ID «{0}» не уникально"),
    EXCEPTION(VALUE_ENTITY_Invalid, "Значение «{0}» не является допустимым ENTITY"),
    EXCEPTION(VALUE_QName_Invalid, "Значение «{0}» не является допустимым QName"),
    EXCEPTION(VALUE_NOTATION_Invalid, "NOTATION «{0}» должна быть допустимым QName"),
    EXCEPTION(VALUE_no_match_memberType,
              "Значение «{0}» не соответствует ни одному типу объединения (union)"),
    EXCEPTION(VALUE_URI_Malformed, "Значение «{0}» не является допустимым anyURI"),
    EXCEPTION(VALUE_QName_Invalid2, "Неопределённый префикс в значении QName «{0}»"),
    EXCEPTION(XMLNUM_emptyString, "Пустая строка"),
    EXCEPTION(XMLNUM_WSString, "Строка состоит только из пробельных символов"),
    EXCEPTION(XMLNUM_2ManyDecPoint, "Больше одной десятичной точки"),
    EXCEPTION(XMLNUM_Inv_chars, "Недопустимый символ"),
    EXCEPTION(XMLNUM_URI_Component_Empty, "Нельзя построить URI с пустым компонентом {0}"),
    EXCEPTION(XMLNUM_URI_Component_for_GenURI_Only, "{0} «{1}» можно задать только для общего URI"),
    EXCEPTION(XMLNUM_URI_Component_Invalid_EscapeSequence,
              "{0} содержит недопустимую экранирующую последовательность «{1}»"),
    EXCEPTION(XMLNUM_URI_Component_Invalid_Char, "{0} содержит недопустимый символ «{1}»"),
    EXCEPTION(XMLNUM_URI_Component_Not_Conformant, "«{1}» не соответствует правилам для {0}"),
    EXCEPTION(XMLNUM_URI_No_Scheme, "В URI не найдена схема (scheme)"),
    EXCEPTION(XMLNUM_URI_NullHost, "{0} «{1}» нельзя указывать, если не указан хост"),
    EXCEPTION(XMLNUM_URI_NullPath, "{0} «{1}» нельзя указывать, если не указан путь"),
    EXCEPTION(XMLNUM_URI_PortNo_Invalid, "Номер порта «{0}» должен быть от 0 до 65535"),
    EXCEPTION(DateTime_dt_invalid, "Недопустимое значение dateTime «{0}»"),
    EXCEPTION(DateTime_dt_missingT, "В значении dateTime «{0}» нет разделителя «T»"),
    EXCEPTION(DateTime_gDay_invalid, "Недопустимое значение gDay «{0}»"),
    EXCEPTION(DateTime_gMth_invalid, "Недопустимое значение gMonth «{0}»"),
    EXCEPTION(DateTime_gMthDay_invalid, "Недопустимое значение gMonthDay «{0}»"),
    EXCEPTION(DateTime_dur_invalid, "Недопустимое значение duration «{0}»"),
    EXCEPTION(DateTime_dur_Start_dashP, "Значение duration «{0}» должно начинаться с «-» или «P»"),
    EXCEPTION(DateTime_dur_noP, "Значение duration «{0}» должно содержать «P»"),
    EXCEPTION(DateTime_dur_DashNotFirst,
              "Значение duration «{0}» может содержать «-» только первым символом"),
    EXCEPTION(DateTime_dur_inv_b4T, "Значение duration «{0}» содержит недопустимый текст до «T»"),
    EXCEPTION(DateTime_dur_NoTimeAfterT, "В значении duration «{0}» нет времени после «T»"),
    EXCEPTION(DateTime_dur_NoElementAtAll,
              "Значение duration «{0}» должно содержать хотя бы одну составляющую"),
    EXCEPTION(DateTime_dur_inv_seconds,
              "В значении duration «{0}» после «.» должна быть хотя бы одна цифра"),
    EXCEPTION(DateTime_date_incomplete, "Неполное значение даты «{0}»"),
    EXCEPTION(DateTime_date_invalid, "Недопустимое значение даты «{0}»"),
    EXCEPTION(DateTime_time_incomplete, "Неполное значение времени «{0}»"),
    EXCEPTION(DateTime_time_invalid, "Недопустимое значение времени «{0}»"),
    EXCEPTION(DateTime_ms_noDigit, "В значении времени «{0}» после «.» ожидаются доли секунды"),
    EXCEPTION(DateTime_ym_incomplete, "Неполное значение gYearMonth «{0}»"),
    EXCEPTION(DateTime_ym_invalid, "Недопустимое значение gYearMonth «{0}»"),
    EXCEPTION(DateTime_year_invalid, "Недопустимое значение gYear «{0}»"),
    EXCEPTION(DateTime_year_tooShort, "Год «{0}» должен быть записан в формате CCYY"),
    EXCEPTION(DateTime_year_leadingZero, "Недопустимый ведущий ноль в значении gYear «{0}»"),
    EXCEPTION(DateTime_ym_noMonth, "В значении gYearMonth «{0}» нет месяца"),
    EXCEPTION(DateTime_tz_noUTCsign, "В «{0}» ожидается часовой пояс"),
    EXCEPTION(DateTime_tz_stuffAfterZ, "Неожиданный текст после «Z» в часовом поясе «{0}»"),
    EXCEPTION(DateTime_tz_invalid, "Недопустимый часовой пояс «{0}»"),
    EXCEPTION(DateTime_year_zero, "Недопустимый год «{0}»"),
    EXCEPTION(DateTime_mth_invalid, "Месяц «{0}» должен быть от 1 до 12"),
    EXCEPTION(DateTime_day_invalid, "День «{0}» должен быть от 1 до {1}"),
    EXCEPTION(DateTime_hour_invalid, "Часы «{0}» должны быть от 0 до 23"),
    EXCEPTION(DateTime_min_invalid, "Минуты «{0}» должны быть от 0 до 59"),
    EXCEPTION(DateTime_second_invalid, "Секунды «{0}» должны быть от 0 до 60"),
    EXCEPTION(DateTime_tz_hh_invalid, "Минуты «{0}» должны быть от 0 до 59"),

    // Bytes a document's encoding does not allow.
    EXCEPTION(UTF8_FormatError,
              "Недопустимый байт «{1}» в позиции {0} последовательности из {2} байт UTF-8"),
    EXCEPTION(UTF8_Invalid_3BytesSeq,
              "Недопустимые байты «{0}» и «{1}» последовательности из 3 байт UTF-8"),
    EXCEPTION(UTF8_Irregular_3BytesSeq,
              "Нерегулярные байты «{0}» и «{1}» последовательности из 3 байт UTF-8"),
    EXCEPTION(UTF8_Invalid_4BytesSeq,
              "Недопустимые байты «{0}» и «{1}» последовательности из 4 байт UTF-8"),
    EXCEPTION(UTF8_Exceeds_BytesLimit,
              "Превышено число байт на байте «{0}» последовательности из {1} байт UTF-8"),
    EXCEPTION(Trans_Unrepresentable, "Символ 0x{0} нельзя представить в кодировке «{1}»"),
    EXCEPTION(Trans_BadSrcSeq, "Недопустимая многобайтовая последовательность"),
    EXCEPTION(Trans_BadSrcCP, "Код символа 0x{0} недопустим в кодировке «{1}»"),
    EXCEPTION(Trans_BadTrailingSurrogate,
              "За старшим суррогатным символом следует недопустимый младший"),
    EXCEPTION(Trans_CantCreateCvtrFor, "Кодировка «{0}» не поддерживается"),
    EXCEPTION(Reader_CouldNotDecodeFirstLine,
              "Не удалось декодировать первую строку сущности «{0}»"),
    EXCEPTION(Reader_NelLsepinDecl, "XML-объявление или текстовое объявление «{0}» не может "
                                    "содержать символы NEL или LSEP"),
    EXCEPTION(Reader_EncodingStrRequired,
              "В файле в кодировке EBCDIC должно быть объявление кодировки"),
    EXCEPTION(Scan_CouldNotOpenSource, "Не удалось открыть документ «{0}»"),
    EXCEPTION(Scan_UnbalancedStartEnd,
              "Открывающие и закрывающие теги не соответствуют друг другу"),
    EXCEPTION(URL_MalformedURL, "Недопустимый адрес URL"),
    EXCEPTION(URL_UnsupportedProto1, "Протокол URL «{0}» не поддерживается"),

    // Files a parse reads, and the facets of a schema's own types.
    EXCEPTION(File_CouldNotOpenFile, "Не удалось открыть файл «{0}»"),
    EXCEPTION(File_CouldNotReadFromFile, "Не удалось прочитать данные из файла"),
    EXCEPTION(Gen_CouldNotOpenDTD, "Не удалось открыть DTD «{0}»"),
    EXCEPTION(Gen_CouldNotOpenExtEntity, "Не удалось открыть внешнюю сущность «{0}»"),
    EXCEPTION(Gen_UnexpectedEOF, "Неожиданный конец входных данных"),
    EXCEPTION(FACET_Invalid_Len, "Недопустимое значение length «{0}»"),
    EXCEPTION(FACET_Invalid_maxLen, "Недопустимое значение maxLength «{0}»"),
    EXCEPTION(FACET_Invalid_minLen, "Недопустимое значение minLength «{0}»"),
    EXCEPTION(FACET_NonNeg_Len, "Значение length «{0}» должно быть неотрицательным целым"),
    EXCEPTION(FACET_NonNeg_maxLen, "Значение maxLength «{0}» должно быть неотрицательным целым"),
    EXCEPTION(FACET_NonNeg_minLen, "Значение minLength «{0}» должно быть неотрицательным целым"),
    EXCEPTION(FACET_Len_maxLen, "Фасеты length и maxLength не могут быть заданы вместе"),
    EXCEPTION(FACET_Len_minLen, "Фасеты length и minLength не могут быть заданы вместе"),
    EXCEPTION(FACET_maxLen_minLen,
              "Значение maxLength «{0}» должно быть больше значения minLength «{1}»"),
    EXCEPTION(FACET_Invalid_Tag, "Недопустимый фасет «{0}»"),
    EXCEPTION(FACET_enum_base,
              "Значение перечисления «{0}» должно входить в множество значений базового типа"),
    EXCEPTION(FACET_Invalid_WS,
              "Значение whiteSpace «{0}» должно быть preserve, replace или collapse"),
    EXCEPTION(FACET_Invalid_MaxIncl, "Недопустимое значение maxInclusive «{0}»"),
    EXCEPTION(FACET_Invalid_MaxExcl, "Недопустимое значение maxExclusive «{0}»"),
    EXCEPTION(FACET_Invalid_MinIncl, "Недопустимое значение minInclusive «{0}»"),
    EXCEPTION(FACET_Invalid_MinExcl, "Недопустимое значение minExclusive «{0}»"),
    EXCEPTION(FACET_Invalid_TotalDigit, "Недопустимое значение totalDigits «{0}»"),
    EXCEPTION(FACET_Invalid_FractDigit, "Недопустимое значение fractionDigits «{0}»"),
    EXCEPTION(FACET_PosInt_TotalDigit,
              "Значение totalDigits «{0}» должно быть положительным целым"),
    EXCEPTION(FACET_NonNeg_FractDigit,
              "Значение fractionDigits «{0}» должно быть неотрицательным целым"),
    EXCEPTION(FACET_max_Incl_Excl,
              "Фасеты maxInclusive и maxExclusive не могут быть заданы вместе"),
    EXCEPTION(FACET_min_Incl_Excl,
              "Фасеты minInclusive и minExclusive не могут быть заданы вместе"),
    EXCEPTION(FACET_TotDigit_FractDigit,
              "Значение totalDigits «{0}» должно быть больше значения fractionDigits «{1}»"),
    EXCEPTION(FACET_maxIncl_notFromBase,
              "Значение maxInclusive «{0}» должно входить в множество значений базового типа"),
    EXCEPTION(FACET_maxExcl_notFromBase,
              "Значение maxExclusive «{0}» должно входить в множество значений базового типа"),
    EXCEPTION(FACET_minIncl_notFromBase,
              "Значение minInclusive «{0}» должно входить в множество значений базового типа"),
    EXCEPTION(FACET_minExcl_notFromBase,
              "Значение minExclusive «{0}» должно входить в множество значений базового типа"),
    // Facets of a schema's types against those of their base types.
    EXCEPTION(FACET_Len_baseLen,
              "Значение length «{0}» должно быть равно значению length «{1}» базового типа"),
    EXCEPTION(FACET_minLen_baseminLen, "Значение minLength «{0}» должно быть не меньше значения "
                                       "minLength «{1}» базового типа"),
    EXCEPTION(FACET_minLen_basemaxLen, "Значение minLength «{0}» должно быть не больше значения "
                                       "maxLength «{1}» базового типа"),
    EXCEPTION(FACET_maxLen_basemaxLen, "Значение maxLength «{0}» должно быть не больше значения "
                                       "maxLength «{1}» базового типа"),
    EXCEPTION(FACET_maxLen_baseminLen, "Значение maxLength «{0}» должно быть не меньше значения "
                                       "minLength «{1}» базового типа"),
    EXCEPTION(FACET_Len_baseMinLen, "Значение length «{0}» должно быть не меньше значения "
                                    "minLength «{1}» базового типа"),
    EXCEPTION(FACET_Len_baseMaxLen, "Значение length «{0}» должно быть не больше значения "
                                    "maxLength «{1}» базового типа"),
    EXCEPTION(FACET_minLen_baseLen, "Значение minLength «{0}» должно быть не больше значения "
                                    "length «{1}» базового типа"),
    EXCEPTION(FACET_maxLen_baseLen, "Значение maxLength «{0}» должно быть не меньше значения "
                                    "length «{1}» базового типа"),
    EXCEPTION(FACET_WS_collapse, "Значение whiteSpace — preserve или replace, а у базового типа "
                                 "— collapse"),
    EXCEPTION(FACET_WS_replace, "Значение whiteSpace — preserve, а у базового типа — replace"),
    EXCEPTION(FACET_maxExcl_minExcl,
              "Значение maxExclusive «{0}» должно быть больше значения minExclusive «{1}»"),
    EXCEPTION(FACET_maxExcl_minIncl,
              "Значение maxExclusive «{0}» должно быть больше значения minInclusive «{1}»"),
    EXCEPTION(FACET_maxIncl_minExcl,
              "Значение maxInclusive «{0}» должно быть больше значения minExclusive «{1}»"),
    EXCEPTION(FACET_maxIncl_minIncl,
              "Значение maxInclusive «{0}» должно быть больше значения minInclusive «{1}»"),
    EXCEPTION(FACET_maxIncl_base_maxExcl, "Значение maxInclusive «{0}» должно быть меньше "
                                          "значения maxExclusive «{1}» базового типа"),
    EXCEPTION(FACET_maxIncl_base_maxIncl, "Значение maxInclusive «{0}» должно быть не больше "
                                          "значения maxInclusive «{1}» базового типа"),
    EXCEPTION(FACET_maxIncl_base_minIncl, "Значение maxInclusive «{0}» должно быть не меньше "
                                          "значения minInclusive «{1}» базового типа"),
    EXCEPTION(FACET_maxIncl_base_minExcl, "Значение maxInclusive «{0}» должно быть больше "
                                          "значения minExclusive «{1}» базового типа"),
    EXCEPTION(FACET_maxExcl_base_maxExcl, "Значение maxExclusive «{0}» должно быть не больше "
                                          "значения maxExclusive «{1}» базового типа"),
    EXCEPTION(FACET_maxExcl_base_maxIncl, "Значение maxExclusive «{0}» должно быть не больше "
                                          "значения maxInclusive «{1}» базового типа"),
    EXCEPTION(FACET_maxExcl_base_minIncl, "Значение maxExclusive «{0}» должно быть больше "
                                          "значения minInclusive «{1}» базового типа"),
    EXCEPTION(FACET_maxExcl_base_minExcl, "Значение maxExclusive «{0}» должно быть больше "
                                          "значения minExclusive «{1}» базового типа"),
    EXCEPTION(FACET_minExcl_base_maxExcl, "Значение minExclusive «{0}» должно быть меньше "
                                          "значения maxExclusive «{1}» базового типа"),
    EXCEPTION(FACET_minExcl_base_maxIncl, "Значение minExclusive «{0}» должно быть не больше "
                                          "значения maxInclusive «{1}» базового типа"),
    EXCEPTION(FACET_minExcl_base_minIncl, "Значение minExclusive «{0}» должно быть больше "
                                          "значения minInclusive «{1}» базового типа"),
    EXCEPTION(FACET_minExcl_base_minExcl, "Значение minExclusive «{0}» должно быть больше "
                                          "значения minExclusive «{1}» базового типа"),
    EXCEPTION(FACET_minIncl_base_maxExcl, "Значение minInclusive «{0}» должно быть меньше "
                                          "значения maxExclusive «{1}» базового типа"),
    EXCEPTION(FACET_minIncl_base_maxIncl, "Значение minInclusive «{0}» должно быть не больше "
                                          "значения maxInclusive «{1}» базового типа"),
    EXCEPTION(FACET_minIncl_base_minIncl, "Значение minInclusive «{0}» должно быть не меньше "
                                          "значения minInclusive «{1}» базового типа"),
    EXCEPTION(FACET_minIncl_base_minExcl, "Значение minInclusive «{0}» должно быть больше "
                                          "значения minExclusive «{1}» базового типа"),
    EXCEPTION(FACET_totalDigit_base_totalDigit, "Значение totalDigits «{0}» должно быть не "
                                                "больше значения totalDigits «{1}» базового типа"),
    EXCEPTION(FACET_fractDigit_base_totalDigit, "Значение fractionDigits «{0}» должно быть не "
                                                "больше значения totalDigits «{1}» базового типа"),
    EXCEPTION(FACET_fractDigit_base_fractDigit,
              "Значение fractionDigits «{0}» должно быть не больше значения fractionDigits "
              "«{1}» базового типа"),
    EXCEPTION(FACET_maxIncl_base_fixed, "Значение maxInclusive «{0}» должно быть равно "
                                        "фиксированному значению maxInclusive «{1}» базового типа"),
    EXCEPTION(FACET_maxExcl_base_fixed, "Значение maxExclusive «{0}» должно быть равно "
                                        "фиксированному значению maxExclusive «{1}» базового типа"),
    EXCEPTION(FACET_minIncl_base_fixed, "Значение minInclusive «{0}» должно быть равно "
                                        "фиксированному значению minInclusive «{1}» базового типа"),
    EXCEPTION(FACET_minExcl_base_fixed, "Значение minExclusive «{0}» должно быть равно "
                                        "фиксированному значению minExclusive «{1}» базового типа"),
    EXCEPTION(FACET_totalDigit_base_fixed,
              "Значение totalDigits «{0}» должно быть равно фиксированному значению totalDigits "
              "«{1}» базового типа"),
    EXCEPTION(FACET_fractDigit_base_fixed,
              "Значение fractionDigits «{0}» должно быть равно фиксированному значению "
              "fractionDigits «{1}» базового типа"),
    EXCEPTION(FACET_maxLen_base_fixed, "Значение maxLength «{0}» должно быть равно "
                                       "фиксированному значению maxLength «{1}» базового типа"),
    EXCEPTION(FACET_minLen_base_fixed, "Значение minLength «{0}» должно быть равно "
                                       "фиксированному значению minLength «{1}» базового типа"),
    EXCEPTION(FACET_whitespace_base_fixed,
              "Значение whiteSpace «{0}» должно быть равно "
              "фиксированному значению whiteSpace «{1}» базового типа"),
    EXCEPTION(FACET_Union_invalid_baseValidatorType,
              "Базовый тип ограничения объединения — «{0}», а должен быть объединением (union)"),

    // Regular expressions of pattern facets.
    EXCEPTION(Parser_Parse1, "Недопустимый символ в позиции {0} регулярного выражения «{1}»"),
    EXCEPTION(Parser_Parse2, "Недопустимый номер обратной ссылки"),
    EXCEPTION(Parser_Next1, "После обратной косой черты ожидается символ"),
    EXCEPTION(Parser_Next2,
              "Неожиданный «?»: ожидается «(?:», «(?=», «(?!», «(?<», «(?#» или «(?>»"),
    EXCEPTION(Parser_Next3, "Ожидается «(?<=» или «(?<!»"),
    EXCEPTION(Parser_Next4, "Незавершённый комментарий"),
    EXCEPTION(Parser_Factor1, "Ожидается «)»"),
    EXCEPTION(Parser_Factor2, "Неожиданный конец шаблона в группе модификаторов"),
    EXCEPTION(Parser_Factor3, "Ожидается «:»"),
    EXCEPTION(Parser_Factor4, "Неожиданный конец шаблона в условной группе"),
    EXCEPTION(Parser_Factor5, "В условном шаблоне ожидается обратная ссылка, якорь или "
                              "просмотр вперёд или назад"),
    EXCEPTION(Parser_Factor6, "Больше трёх вариантов в условной группе"),
    EXCEPTION(Parser_Atom1, "После «\\c» должен идти символ из диапазона U+0040–U+005F"),
    EXCEPTION(Parser_Atom2, "Перед символом категории ожидается «{»"),
    EXCEPTION(Parser_Atom3, "Имя свойства должно завершаться «}»"),
    EXCEPTION(Parser_Atom4, "Неожиданный метасимвол"),
    EXCEPTION(Parser_Atom5, "Неизвестное свойство"),
    EXCEPTION(Parser_CC1, "Класс символов POSIX должен завершаться «:]»"),
    EXCEPTION(Parser_CC2, "Неожиданный конец шаблона в классе символов"),
    EXCEPTION(Parser_CC3, "Неизвестное имя класса символов POSIX"),
    EXCEPTION(Parser_CC5, "Ожидается «]»"),
    EXCEPTION(Parser_CC6, "«{0}» — недопустимый диапазон символов; используйте «\\{1}»"),
    EXCEPTION(Parser_Ope1, "Ожидается «[»"),
    EXCEPTION(Parser_Ope2, "Ожидается «)», «-[», «+[» или «&[»"),
    EXCEPTION(Parser_Ope3, "Конечный код диапазона «{0}» меньше начального «{1}»"),
    EXCEPTION(Parser_Descape1, "Недопустимая шестнадцатеричная запись символа Юникода"),
    EXCEPTION(Parser_Descape4, "Недопустимый код символа Юникода"),
    EXCEPTION(Parser_Descape5, "Якорь здесь недопустим"),
    EXCEPTION(Parser_Process2, "«{0}» — недопустимая экранирующая последовательность"),
    EXCEPTION(Parser_Quantifier1, "Недопустимый квантификатор в «{0}»: ожидается цифра"),
    EXCEPTION(Parser_Quantifier3, "Недопустимый квантификатор в «{0}»: ожидается цифра или «}»"),
    EXCEPTION(Parser_Quantifier4, "Недопустимый квантификатор в «{0}»: наименьшее число "
                                  "повторений должно быть не больше наибольшего"),
    EXCEPTION(Parser_Quantifier5,
              "Недопустимый квантификатор в «{0}»: число повторений слишком велико"),

    // XPath expressions of identity constraints.
    EXCEPTION(XPath_NoAttrSelector, "Селектор не может выбирать атрибут"),
    EXCEPTION(XPath_NoUnionAtStart, "«|» в начале выражения XPath недопустимо"),
    EXCEPTION(XPath_NoMultipleUnion, "«||» в выражении XPath недопустимо"),
    EXCEPTION(XPath_MissingAttr, "В выражении XPath нет имени атрибута"),
    EXCEPTION(XPath_ExpectedToken1,
              "Неожиданная лексема XPath: ожидается имя, «*» или проверка пространства имён"),
    EXCEPTION(XPath_PrefixNoURI, "Префикс «{0}» в выражении XPath не связан с пространством имён"),
    EXCEPTION(XPath_NoDoubleColon, "«::» в выражении XPath недопустимо"),
    EXCEPTION(XPath_ExpectedStep1, "В выражении XPath после «child» ожидается шаг"),
    EXCEPTION(XPath_ExpectedStep2, "В выражении XPath после «//» ожидается шаг"),
    EXCEPTION(XPath_ExpectedStep3, "В выражении XPath после «/» ожидается шаг"),
    EXCEPTION(XPath_NoForwardSlash, "В выражении XPath «/» после «//» недопустимо"),
    EXCEPTION(XPath_NoDoubleForwardSlash,
              "В выражении XPath «//» допустимо только после «.» в начале"),
    EXCEPTION(XPath_NoForwardSlashAtStart, "«/» в начале выражения XPath недопустимо"),
    EXCEPTION(XPath_NoSelectionOfRoot, "Выбор корневого элемента в выражении XPath недопустим"),
    EXCEPTION(XPath_EmptyExpr, "Пустое выражение XPath"),
    EXCEPTION(XPath_NoUnionAtEnd, "Выражение XPath не может заканчиваться «|»"),
    EXCEPTION(XPath_InvalidChar, "Недопустимый символ «{0}» в выражении XPath"),
    EXCEPTION(XPath_TokenNotSupported, "Лексема XPath не поддерживается"),
    EXCEPTION(XPath_FindSolution, "Дробные значения в выражении XPath не поддерживаются"),

    EXCEPTION(FACET_List_Null_baseValidator, "Не задан тип элементов списка (itemType)"),
    EXCEPTION(FACET_Union_Null_memberTypeValidators, "Не заданы типы объединения (memberTypes)"),
};

#undef VALIDITY
#undef XMLERROR
#undef EXCEPTION

} // namespace

// Hands callers the whole table, for walking every row rather than looking one up. The reference
// points at the namespace-scope table, which lives until the program ends, so it stays valid after
// the call returns, and the vector is not copied.
const QVector<RussianMessageTable::Entry>& RussianMessageTable::entries()
{
    // Rows come back in source order: validity rows first, then XMLErrs rows, then exception rows,
    // grouped under the comments inside the table.
    return table;
}

// Looks up the raw Russian template for one code, with its places such as {0} still in it. The
// code alone is not enough, because the three Xerces enumerations are separate and their numbers
// are only unique within one domain. A pair with no row gives an empty QString, and render passes
// that straight back as its sign that no wording exists.
QString RussianMessageTable::templateFor(ParserMessageCatalogue::Domain domain, int code)
{
    // Built once, on the first call, from the whole table. The language runs a local static's
    // initializer only once, even when the first calls arrive on several threads at once, and
    // afterwards the hash is only read. Decoding every template here means each later call is a
    // single hash lookup with no UTF-8 conversion.
    static const QHash<QPair<int, int>, QString> byCode = [] {
        // The key is (domain as int, code). A Validity row and an XmlError row with the same
        // numeric code land under different keys because their first halves differ.
        QHash<QPair<int, int>, QString> templates;
        // QHash::insert replaces a value already stored under the same key, so if two rows ever
        // shared both domain and code, the later row in the table would be the one returned. Each
        // template is decoded as UTF-8, so the bytes of every literal must be UTF-8 for the
        // Cyrillic text to come out correctly.
        for (const Entry& entry : table)
            templates.insert({entry.domain, entry.code}, QString::fromUtf8(entry.text));
        // The finished hash becomes the value of the const static, and from then on it is never
        // modified.
        return templates;
    }();
    // QHash::value returns a default-constructed QString for a key it lacks, so an unknown pair
    // gives an empty string rather than an error. Every template in the table has text, so an
    // empty result means only that the pair is not in the table.
    return byCode.value({domain, code});
}

// Builds the finished Russian message for a catalogue entry by taking its template and putting
// entry.values[n] in place of each {n}. Places are filled by number, not by the order they appear
// in. For example, NotSameAsFixedValue has «{1}» before «{0}» and «{2}»; with values a, b, c it
// renders as Значение «b» атрибута «a» … «c». An entry whose code has no template comes back as an
// empty string.
QString RussianMessageTable::render(const ParserMessageCatalogue::Entry& entry)
{
    // Goes through the cached hash, so a render costs one lookup plus one scan of the template.
    QString text = templateFor(entry.domain, entry.code);
    // An empty template means the domain and code have no row. Returning it at once skips the scan
    // and gives the caller the same empty result templateFor gave.
    if (text.isEmpty())
        return text;
    // One pass, so that a value holding "{1}" is not taken for a place.
    QString rendered;
    // The 64 extra characters are only a first guess at how much the values add. QString grows as
    // needed when the values are longer, so this figure affects how often memory is allocated,
    // never the result.
    rendered.reserve(text.size() + 64);
    // i indexes the template only. Values are appended to rendered and are never read back,
    // because the loop reads from text and writes to rendered.
    for (int i = 0; i < text.size(); ++i) {
        // Each character either starts a place the code recognises or is copied unchanged.
        const QChar c = text.at(i);
        // A place is exactly three characters: an opening brace, one character, and a closing
        // brace two positions on. The test i + 2 < text.size() keeps text.at(i + 2) in range when
        // a brace sits at or near the end, so a template ending in "{0" is copied as it stands. A
        // two-digit place such as {10} never matches, because the character two positions on is a
        // digit, not a brace.
        if (c == QLatin1Char('{') && i + 2 < text.size() && text.at(i + 2) == QLatin1Char('}')) {
            // digitValue gives 0 to 9 for a digit and -1 for anything else, so a sequence like {x}
            // gives -1 and falls through to be copied unchanged.
            const int place = text.at(i + 1).digitValue();
            // A number with no matching value is left as text. A template holding {2} that is
            // rendered with only two values keeps the literal {2}, so a short value list shows
            // where something is missing instead of crashing or dropping the place.
            if (place >= 0 && place < entry.values.size()) {
                // The value is appended exactly as given, with no escaping, so any braces or
                // quotes inside it appear in the output as they are. The «» around places come
                // from the template text, not from this code.
                rendered += entry.values.at(place);
                // Steps over the digit and the closing brace. Together with the loop's ++i, this
                // moves past all three characters of the place. For a {0} starting at index 5, i
                // becomes 7 here and 8 on the next pass, the first character after the brace.
                i += 2;
                // Skips the plain copy below, which would otherwise also append the opening brace
                // after the value.
                continue;
            }
        }
        // Reached for ordinary characters and for any brace that did not form a usable place, so
        // unmatched braces, out-of-range numbers and non-digit places all stay unchanged in the
        // output.
        rendered += c;
    }
    // Returned by value, so the caller gets its own string and the cached template stays untouched
    // for later calls.
    return rendered;
}

// Gives the Xerces enumerator name that a domain and code stand for, as stringized by the macros,
// for example "ElementNotDefined" for the validity code of that name. Like templateFor, it answers
// an unknown pair with an empty string. describe takes such a name back to a template, so nameOf
// followed by describe reaches a wording without the domain, except for a name that is used in two
// domains.
QString RussianMessageTable::nameOf(ParserMessageCatalogue::Domain domain, int code)
{
    // A separate hash from templateFor's, built once on first use under the same once-only rule
    // for local statics. The two hashes agree because both are filled from the same table, in the
    // same order, under the same keys.
    static const QHash<QPair<int, int>, QString> byCode = [] {
        // Uses the same (domain, code) key as templateFor, so any pair that has a template also
        // has a name.
        QHash<QPair<int, int>, QString> names;
        // Names come from #code, so they contain only identifier characters, which Latin-1
        // decoding reproduces exactly. As in templateFor, insert overwrites, so a repeated pair
        // would keep the later row's name.
        for (const Entry& entry : table)
            names.insert({entry.domain, entry.code}, QString::fromLatin1(entry.name));
        // The finished hash becomes the value of the const static and is only read from then on.
        return names;
    }();
    // Gives an empty QString for a pair the table lacks, the same convention templateFor uses.
    return byCode.value({domain, code});
}

// Turns an enumerator name into a readable form of its template with every place shown as an
// ellipsis, for use where no values are at hand. The key is the name alone, without the domain, so
// a name that appears in two domains gets one description. FeatureUnsupported has both a validity
// row (Не поддерживается: {0}) and an XmlError row; describe returns Не поддерживается: … because
// the validity row comes first in the table.
QString RussianMessageTable::describe(const QString& name)
{
    // Built once, on first use, like the other two hashes, and only read afterwards.
    static const QHash<QString, QString> byName = [] {
        // Matches a brace, one decimal digit and a closing brace, the same one-digit shape render
        // fills. Two-digit places such as {10} are not matched here either. The pattern is static
        // inside a lambda that runs only once, so it is compiled once.
        static const QRegularExpression place(QStringLiteral("\\{\\d\\}"));
        // Keyed by the name string, unlike the other two hashes, which key on (domain, code).
        QHash<QString, QString> descriptions;
        // Walks the table in source order, so which row wins for a shared name depends only on
        // where the rows stand in the table.
        for (const Entry& entry : table) {
            // Uses the same Latin-1 decoding as nameOf, so any name nameOf returns finds its row
            // here.
            const QString key = QString::fromLatin1(entry.name);
            // Keeps the first row for each name instead of letting insert overwrite it, so the
            // validity FeatureUnsupported row, listed before the XmlError one, is the one kept.
            // Moving rows within the table can therefore change what describe returns for a shared
            // name. replace works on the freshly decoded copy, so «{0}» becomes «…» in the
            // description while the table's text is left as it is.
            if (!descriptions.contains(key))
                descriptions.insert(
                    key, QString::fromUtf8(entry.text).replace(place, QStringLiteral("…")));
        }
        // The finished hash becomes the value of the const static and is only read after this.
        return descriptions;
    }();
    // An unknown name gives an empty string, the same convention as the other lookups. The match
    // is exact and case-sensitive, because QHash compares QString keys character for character.
    return byName.value(name);
}
