#!/usr/bin/env python3
"""Writes the compact demonstration schema set into data_schemas/.

The set models the common frame of data modules (dmodule) and publication modules (pm) and a
small characteristic content for each module type. It is for demonstration and tests; it is not
the official schema set. Run it after changing the templates below and commit the result.
"""
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "data_schemas"
XS = 'xmlns:xs="http://www.w3.org/2001/XMLSchema"'
XML_NS_IMPORT = ('  <xs:import namespace="http://www.w3.org/XML/1998/namespace"\n'
                 '             schemaLocation="http://www.w3.org/2001/xml.xsd"/>\n')

COMMON_TYPES = '''
  <!-- Identification codes -->
  <xs:simpleType name="modelIdentCodeType">
    <xs:restriction base="xs:string"><xs:pattern value="[A-Z0-9]{2,14}"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="twoDigitsType">
    <xs:restriction base="xs:string"><xs:pattern value="[0-9]{2}"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="issueTypeType">
    <xs:restriction base="xs:token">
      <xs:enumeration value="new"/>
      <xs:enumeration value="changed"/>
      <xs:enumeration value="deleted"/>
      <xs:enumeration value="revised"/>
      <xs:enumeration value="status"/>
      <xs:enumeration value="rinstate-status"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:complexType name="dmCodeType">
    <xs:attribute name="modelIdentCode" type="modelIdentCodeType" use="required"/>
    <xs:attribute name="systemDiffCode" use="required">
      <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[A-Z0-9]{1,4}"/></xs:restriction></xs:simpleType>
    </xs:attribute>
    <xs:attribute name="systemCode" use="required">
      <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[A-Z0-9]{2,3}"/></xs:restriction></xs:simpleType>
    </xs:attribute>
    <xs:attribute name="subSystemCode" use="required">
      <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[A-Z0-9]"/></xs:restriction></xs:simpleType>
    </xs:attribute>
    <xs:attribute name="subSubSystemCode" use="required">
      <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[A-Z0-9]"/></xs:restriction></xs:simpleType>
    </xs:attribute>
    <xs:attribute name="assyCode" use="required">
      <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[A-Z0-9]{2,4}"/></xs:restriction></xs:simpleType>
    </xs:attribute>
    <xs:attribute name="disassyCode" type="twoDigitsType" use="required"/>
    <xs:attribute name="disassyCodeVariant" use="required">
      <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[A-Z0-9]{1,3}"/></xs:restriction></xs:simpleType>
    </xs:attribute>
    <xs:attribute name="infoCode" use="required">
      <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[A-Z0-9]{3}"/></xs:restriction></xs:simpleType>
    </xs:attribute>
    <xs:attribute name="infoCodeVariant" use="required">
      <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[A-Z0-9]"/></xs:restriction></xs:simpleType>
    </xs:attribute>
    <xs:attribute name="itemLocationCode" use="required">
      <xs:simpleType>
        <xs:restriction base="xs:string">
          <xs:enumeration value="A"/><xs:enumeration value="B"/><xs:enumeration value="C"/>
          <xs:enumeration value="D"/><xs:enumeration value="T"/>
        </xs:restriction>
      </xs:simpleType>
    </xs:attribute>
  </xs:complexType>
  <xs:complexType name="languageType">
    <xs:attribute name="languageIsoCode" use="required">
      <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[a-z]{2,3}"/></xs:restriction></xs:simpleType>
    </xs:attribute>
    <xs:attribute name="countryIsoCode" use="required">
      <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[A-Z]{2}"/></xs:restriction></xs:simpleType>
    </xs:attribute>
  </xs:complexType>
  <xs:complexType name="issueInfoType">
    <xs:attribute name="issueNumber" use="required">
      <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[0-9]{3}"/></xs:restriction></xs:simpleType>
    </xs:attribute>
    <xs:attribute name="inWork" type="twoDigitsType" use="required"/>
  </xs:complexType>
  <xs:complexType name="issueDateType">
    <xs:attribute name="year" use="required">
      <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[0-9]{4}"/></xs:restriction></xs:simpleType>
    </xs:attribute>
    <xs:attribute name="month" type="twoDigitsType" use="required"/>
    <xs:attribute name="day" type="twoDigitsType" use="required"/>
  </xs:complexType>
  <xs:complexType name="statusType">
    <xs:sequence>
      <xs:element name="security">
        <xs:complexType>
          <xs:attribute name="securityClassification" type="twoDigitsType" use="required"/>
        </xs:complexType>
      </xs:element>
      <xs:element name="responsiblePartnerCompany" minOccurs="0">
        <xs:complexType>
          <xs:sequence><xs:element name="enterpriseName" type="xs:string" minOccurs="0"/></xs:sequence>
          <xs:attribute name="enterpriseCode" type="xs:string"/>
        </xs:complexType>
      </xs:element>
      <xs:element name="qualityAssurance">
        <xs:complexType>
          <xs:choice>
            <xs:element name="unverified"><xs:complexType/></xs:element>
            <xs:element name="firstVerification">
              <xs:complexType>
                <xs:attribute name="verificationType" use="required">
                  <xs:simpleType>
                    <xs:restriction base="xs:token">
                      <xs:enumeration value="tabtop"/>
                      <xs:enumeration value="onobject"/>
                      <xs:enumeration value="ttandoo"/>
                    </xs:restriction>
                  </xs:simpleType>
                </xs:attribute>
              </xs:complexType>
            </xs:element>
          </xs:choice>
        </xs:complexType>
      </xs:element>
      <xs:element name="remarks" type="paraContainerType" minOccurs="0"/>
    </xs:sequence>
    <xs:attribute name="issueType" type="issueTypeType" use="required"/>
  </xs:complexType>

  <!-- Text -->
  <xs:complexType name="paraType" mixed="true">
    <xs:choice minOccurs="0" maxOccurs="unbounded">
      <xs:element name="emphasis" type="xs:string"/>
      <xs:element name="dmRef" type="dmRefType"/>
    </xs:choice>
    <xs:attribute name="id" type="xs:ID"/>
    <xs:attribute ref="xml:space"/>
  </xs:complexType>
  <xs:complexType name="paraContainerType">
    <xs:sequence><xs:element name="para" type="paraType" maxOccurs="unbounded"/></xs:sequence>
  </xs:complexType>
  <xs:complexType name="levelledParaType">
    <xs:sequence>
      <xs:element name="title" type="xs:string" minOccurs="0"/>
      <xs:element name="para" type="paraType" minOccurs="0" maxOccurs="unbounded"/>
      <xs:element name="levelledPara" type="levelledParaType" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence>
    <xs:attribute name="id" type="xs:ID"/>
  </xs:complexType>

  <!-- References -->
  <xs:complexType name="dmRefType">
    <xs:sequence>
      <xs:element name="dmRefIdent">
        <xs:complexType>
          <xs:sequence>
            <xs:element name="dmCode" type="dmCodeType"/>
            <xs:element name="issueInfo" type="issueInfoType" minOccurs="0"/>
          </xs:sequence>
        </xs:complexType>
      </xs:element>
    </xs:sequence>
    <xs:attribute ref="xlink:href"/>
    <xs:attribute ref="xlink:type"/>
  </xs:complexType>
'''

DM_FRAME = '''
  <xs:element name="dmodule">
    <xs:complexType>
      <xs:sequence>
        <xs:element ref="rdf:Description" minOccurs="0"/>
        <xs:element name="identAndStatusSection">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="dmAddress">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="dmIdent">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="dmCode" type="dmCodeType"/>
                          <xs:element name="language" type="languageType"/>
                          <xs:element name="issueInfo" type="issueInfoType"/>
                        </xs:sequence>
                      </xs:complexType>
                    </xs:element>
                    <xs:element name="dmAddressItems">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="issueDate" type="issueDateType"/>
                          <xs:element name="dmTitle">
                            <xs:complexType>
                              <xs:sequence>
                                <xs:element name="techName" type="xs:string"/>
                                <xs:element name="infoName" type="xs:string" minOccurs="0"/>
                              </xs:sequence>
                            </xs:complexType>
                          </xs:element>
                        </xs:sequence>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>
              <xs:element name="dmStatus" type="statusType"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="content">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="refs" minOccurs="0">
                <xs:complexType>
                  <xs:sequence><xs:element name="dmRef" type="dmRefType" maxOccurs="unbounded"/></xs:sequence>
                </xs:complexType>
              </xs:element>
              %(content)s
            </xs:sequence>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
      <xs:attribute ref="xml:lang"/>
    </xs:complexType>
  </xs:element>
'''

PM_FRAME = '''
  <xs:element name="pm">
    <xs:complexType>
      <xs:sequence>
        <xs:element ref="rdf:Description" minOccurs="0"/>
        <xs:element name="identAndStatusSection">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="pmAddress">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="pmIdent">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="pmCode">
                            <xs:complexType>
                              <xs:attribute name="modelIdentCode" type="modelIdentCodeType" use="required"/>
                              <xs:attribute name="pmIssuer" use="required">
                                <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[A-Z0-9]{5}"/></xs:restriction></xs:simpleType>
                              </xs:attribute>
                              <xs:attribute name="pmNumber" use="required">
                                <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[A-Z0-9]{5}"/></xs:restriction></xs:simpleType>
                              </xs:attribute>
                              <xs:attribute name="pmVolume" type="twoDigitsType" use="required"/>
                            </xs:complexType>
                          </xs:element>
                          <xs:element name="language" type="languageType"/>
                          <xs:element name="issueInfo" type="issueInfoType"/>
                        </xs:sequence>
                      </xs:complexType>
                    </xs:element>
                    <xs:element name="pmAddressItems">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="issueDate" type="issueDateType"/>
                          <xs:element name="pmTitle" type="xs:string"/>
                          <xs:element name="shortPmTitle" type="xs:string" minOccurs="0"/>
                        </xs:sequence>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>
              <xs:element name="pmStatus" type="statusType"/>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="content">
          <xs:complexType>
            <xs:sequence><xs:element name="pmEntry" type="pmEntryType" maxOccurs="unbounded"/></xs:sequence>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
      <xs:attribute ref="xml:lang"/>
    </xs:complexType>
  </xs:element>
  <xs:complexType name="pmEntryType">
    <xs:sequence>
      <xs:element name="pmEntryTitle" type="xs:string" minOccurs="0"/>
      <xs:choice maxOccurs="unbounded">
        <xs:element name="dmRef" type="dmRefType"/>
        <xs:element name="pmEntry" type="pmEntryType"/>
      </xs:choice>
    </xs:sequence>
    <xs:attribute name="pmEntryType">
      <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="pmt[0-9]{2,3}"/></xs:restriction></xs:simpleType>
    </xs:attribute>
  </xs:complexType>
'''

# The characteristic content of each data module type: the elements inside <content>.
CONTENT = {
    "descript": '''<xs:element name="description">
                <xs:complexType>
                  <xs:sequence><xs:element name="levelledPara" type="levelledParaType" maxOccurs="unbounded"/></xs:sequence>
                </xs:complexType>
              </xs:element>''',
    "proced": '''<xs:element name="procedure">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="preliminaryRqmts" type="paraContainerType" minOccurs="0"/>
                    <xs:element name="mainProcedure">
                      <xs:complexType>
                        <xs:sequence><xs:element name="proceduralStep" type="stepType" maxOccurs="unbounded"/></xs:sequence>
                      </xs:complexType>
                    </xs:element>
                    <xs:element name="closeRqmts" type="paraContainerType" minOccurs="0"/>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>''',
    "fault": '''<xs:element name="faultIsolation">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="faultIsolationProcedure" maxOccurs="unbounded">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="fault" type="xs:string"/>
                          <xs:element name="isolationStep" type="stepType" maxOccurs="unbounded"/>
                        </xs:sequence>
                        <xs:attribute name="faultCode" use="required">
                          <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[A-Z0-9]{4,10}"/></xs:restriction></xs:simpleType>
                        </xs:attribute>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>''',
    "ipd": '''<xs:element name="illustratedPartsCatalog">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="catalogSeqNumber" maxOccurs="unbounded">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="itemSeqNumber" maxOccurs="unbounded">
                            <xs:complexType>
                              <xs:sequence>
                                <xs:element name="quantityPerNextHigherAssy" type="xs:positiveInteger"/>
                                <xs:element name="partRef">
                                  <xs:complexType>
                                    <xs:attribute name="partNumberValue" type="xs:string" use="required"/>
                                    <xs:attribute name="manufacturerCodeValue" type="xs:string" use="required"/>
                                  </xs:complexType>
                                </xs:element>
                                <xs:element name="descrForPart" type="xs:string" minOccurs="0"/>
                              </xs:sequence>
                              <xs:attribute name="itemSeqNumberValue" type="xs:string" use="required"/>
                            </xs:complexType>
                          </xs:element>
                        </xs:sequence>
                        <xs:attribute name="figureNumber" type="twoDigitsType" use="required"/>
                        <xs:attribute name="item" type="xs:string" use="required"/>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>''',
    "crew": '''<xs:element name="crew">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="crewRefCard" maxOccurs="unbounded">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="title" type="xs:string"/>
                          <xs:element name="crewDrill">
                            <xs:complexType>
                              <xs:sequence>
                                <xs:element name="crewDrillStep" maxOccurs="unbounded">
                                  <xs:complexType>
                                    <xs:sequence>
                                      <xs:element name="challengeAndResponse" minOccurs="0">
                                        <xs:complexType>
                                          <xs:sequence>
                                            <xs:element name="challenge" type="xs:string"/>
                                            <xs:element name="response" type="xs:string"/>
                                          </xs:sequence>
                                        </xs:complexType>
                                      </xs:element>
                                      <xs:element name="para" type="paraType" minOccurs="0" maxOccurs="unbounded"/>
                                    </xs:sequence>
                                  </xs:complexType>
                                </xs:element>
                              </xs:sequence>
                            </xs:complexType>
                          </xs:element>
                        </xs:sequence>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>''',
    "schedul": '''<xs:element name="maintPlanning">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="taskDefinition" maxOccurs="unbounded">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="task" type="xs:string"/>
                          <xs:element name="limit">
                            <xs:complexType>
                              <xs:attribute name="limitUnitType" use="required">
                                <xs:simpleType>
                                  <xs:restriction base="xs:token">
                                    <xs:enumeration value="hours"/><xs:enumeration value="cycles"/>
                                    <xs:enumeration value="days"/><xs:enumeration value="months"/>
                                  </xs:restriction>
                                </xs:simpleType>
                              </xs:attribute>
                              <xs:attribute name="limitValue" type="xs:positiveInteger" use="required"/>
                            </xs:complexType>
                          </xs:element>
                        </xs:sequence>
                        <xs:attribute name="taskCode" type="xs:string" use="required"/>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>''',
    "wrngdata": '''<xs:element name="warningRepository">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="warningSpec" maxOccurs="unbounded">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="warningAndCautionPara" type="paraType" maxOccurs="unbounded"/>
                        </xs:sequence>
                        <xs:attribute name="warningIdentNumber" type="xs:string" use="required"/>
                        <xs:attribute name="warningType" use="required">
                          <xs:simpleType>
                            <xs:restriction base="xs:token">
                              <xs:enumeration value="warning"/><xs:enumeration value="caution"/>
                            </xs:restriction>
                          </xs:simpleType>
                        </xs:attribute>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>''',
    "comrep": '''<xs:element name="commonRepository">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="functionalItemSpec" maxOccurs="unbounded">
                      <xs:complexType>
                        <xs:sequence><xs:element name="name" type="xs:string"/></xs:sequence>
                        <xs:attribute name="functionalItemNumber" type="xs:string" use="required"/>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>''',
    "appliccrossreftable": '''<xs:element name="applicCrossRefTable">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="productAttributeList">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="productAttribute" type="propertyType" maxOccurs="unbounded"/>
                        </xs:sequence>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>''',
    "condcrossreftable": '''<xs:element name="condCrossRefTable">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="condTypeList">
                      <xs:complexType>
                        <xs:sequence><xs:element name="condType" type="propertyType" maxOccurs="unbounded"/></xs:sequence>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>''',
    "prdcrossreftable": '''<xs:element name="productCrossRefTable">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="product" maxOccurs="unbounded">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="assign" maxOccurs="unbounded">
                            <xs:complexType>
                              <xs:attribute name="applicPropertyIdent" type="xs:string" use="required"/>
                              <xs:attribute name="applicPropertyType" use="required">
                                <xs:simpleType>
                                  <xs:restriction base="xs:token">
                                    <xs:enumeration value="prodattr"/><xs:enumeration value="condition"/>
                                  </xs:restriction>
                                </xs:simpleType>
                              </xs:attribute>
                              <xs:attribute name="applicPropertyValue" type="xs:string" use="required"/>
                            </xs:complexType>
                          </xs:element>
                        </xs:sequence>
                        <xs:attribute name="id" type="xs:ID"/>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>''',
    "brex": '''<xs:element name="brex">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="contextRules" maxOccurs="unbounded">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="structureObjectRuleGroup">
                            <xs:complexType>
                              <xs:sequence>
                                <xs:element name="structureObjectRule" maxOccurs="unbounded">
                                  <xs:complexType>
                                    <xs:sequence>
                                      <xs:element name="objectPath">
                                        <xs:complexType>
                                          <xs:simpleContent>
                                            <xs:extension base="xs:string">
                                              <xs:attribute name="allowedObjectFlag" use="required">
                                                <xs:simpleType>
                                                  <xs:restriction base="xs:token">
                                                    <xs:enumeration value="0"/><xs:enumeration value="1"/><xs:enumeration value="2"/>
                                                  </xs:restriction>
                                                </xs:simpleType>
                                              </xs:attribute>
                                            </xs:extension>
                                          </xs:simpleContent>
                                        </xs:complexType>
                                      </xs:element>
                                      <xs:element name="objectUse" type="xs:string"/>
                                    </xs:sequence>
                                  </xs:complexType>
                                </xs:element>
                              </xs:sequence>
                            </xs:complexType>
                          </xs:element>
                        </xs:sequence>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>''',
    "container": '''<xs:element name="container">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="refs">
                      <xs:complexType>
                        <xs:sequence><xs:element name="dmRef" type="dmRefType" minOccurs="2" maxOccurs="unbounded"/></xs:sequence>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>''',
    "frontmatter": '''<xs:element name="frontMatter">
                <xs:complexType>
                  <xs:choice>
                    <xs:element name="frontMatterTitlePage">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="productIntroName" type="xs:string" minOccurs="0"/>
                          <xs:element name="pmTitle" type="xs:string"/>
                          <xs:element name="issueDate" type="issueDateType"/>
                        </xs:sequence>
                      </xs:complexType>
                    </xs:element>
                    <xs:element name="frontMatterList">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="frontMatterSubList" maxOccurs="unbounded" type="paraContainerType"/>
                        </xs:sequence>
                        <xs:attribute name="frontMatterType" type="xs:string" use="required"/>
                      </xs:complexType>
                    </xs:element>
                  </xs:choice>
                </xs:complexType>
              </xs:element>''',
}

EXTRA_TYPES = {
    "proced": "step", "fault": "step", "appliccrossreftable": "property",
    "condcrossreftable": "property",
}
STEP_TYPE = '''
  <xs:complexType name="stepType">
    <xs:sequence>
      <xs:element name="para" type="paraType" maxOccurs="unbounded"/>
      <xs:element name="proceduralStep" type="stepType" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence>
    <xs:attribute name="id" type="xs:ID"/>
  </xs:complexType>
'''
PROPERTY_TYPE = '''
  <xs:complexType name="propertyType">
    <xs:sequence>
      <xs:element name="name" type="xs:string"/>
      <xs:element name="enumeration" maxOccurs="unbounded">
        <xs:complexType><xs:attribute name="applicPropertyValues" type="xs:string" use="required"/></xs:complexType>
      </xs:element>
    </xs:sequence>
    <xs:attribute name="id" type="xs:ID" use="required"/>
    <xs:attribute name="valueDataType" use="required">
      <xs:simpleType>
        <xs:restriction base="xs:token">
          <xs:enumeration value="string"/><xs:enumeration value="integer"/><xs:enumeration value="real"/>
        </xs:restriction>
      </xs:simpleType>
    </xs:attribute>
  </xs:complexType>
'''


def module_schema(title, body, extra=""):
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Zorvane demonstration schema: {title}. Not the official schema set. -->
<xs:schema {XS}
           xmlns:xlink="http://www.w3.org/1999/xlink"
           xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
           elementFormDefault="unqualified">
{XML_NS_IMPORT}  <xs:import namespace="http://www.w3.org/1999/xlink" schemaLocation="xlink.xsd"/>
  <xs:import namespace="http://www.w3.org/1999/02/22-rdf-syntax-ns#" schemaLocation="rdf.xsd"/>
{body}{COMMON_TYPES}{extra}</xs:schema>
'''


TITLES = {
    "descript": "descriptive data module", "proced": "procedural data module",
    "fault": "fault isolation data module", "ipd": "illustrated parts data module",
    "crew": "crew/operator data module", "schedul": "maintenance planning data module",
    "wrngdata": "warnings and cautions repository", "comrep": "common information repository",
    "appliccrossreftable": "applicability cross-reference table",
    "condcrossreftable": "conditions cross-reference table",
    "prdcrossreftable": "products cross-reference table",
    "brex": "business rules exchange data module", "container": "container data module",
    "frontmatter": "front matter data module",
}

XLINK = f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Zorvane demonstration schema: the XLink attributes used by references. -->
<xs:schema {XS} targetNamespace="http://www.w3.org/1999/xlink">
  <xs:attribute name="href" type="xs:anyURI"/>
  <xs:attribute name="title" type="xs:string"/>
  <xs:attribute name="type">
    <xs:simpleType>
      <xs:restriction base="xs:token"><xs:enumeration value="simple"/></xs:restriction>
    </xs:simpleType>
  </xs:attribute>
  <xs:attribute name="show">
    <xs:simpleType>
      <xs:restriction base="xs:token">
        <xs:enumeration value="new"/><xs:enumeration value="replace"/><xs:enumeration value="embed"/>
      </xs:restriction>
    </xs:simpleType>
  </xs:attribute>
  <xs:attribute name="actuate">
    <xs:simpleType>
      <xs:restriction base="xs:token">
        <xs:enumeration value="onLoad"/><xs:enumeration value="onRequest"/>
      </xs:restriction>
    </xs:simpleType>
  </xs:attribute>
</xs:schema>
'''

DC = f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Zorvane demonstration schema: the Dublin Core elements a module's metadata may carry. -->
<xs:schema {XS} targetNamespace="http://purl.org/dc/elements/1.1/" elementFormDefault="qualified">
  <xs:element name="title" type="xs:string"/>
  <xs:element name="creator" type="xs:string"/>
  <xs:element name="subject" type="xs:string"/>
  <xs:element name="publisher" type="xs:string"/>
  <xs:element name="date" type="xs:string"/>
  <xs:element name="type" type="xs:string"/>
  <xs:element name="format" type="xs:string"/>
  <xs:element name="identifier" type="xs:string"/>
  <xs:element name="language" type="xs:string"/>
  <xs:element name="rights" type="xs:string"/>
</xs:schema>
'''

RDF = f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Zorvane demonstration schema: the RDF description that carries Dublin Core metadata. -->
<xs:schema {XS} xmlns:dc="http://purl.org/dc/elements/1.1/"
           targetNamespace="http://www.w3.org/1999/02/22-rdf-syntax-ns#" elementFormDefault="qualified">
  <xs:import namespace="http://purl.org/dc/elements/1.1/" schemaLocation="dc.xsd"/>
  <xs:element name="Description">
    <xs:complexType>
      <xs:choice maxOccurs="unbounded">
        <xs:element ref="dc:title"/><xs:element ref="dc:creator"/><xs:element ref="dc:subject"/>
        <xs:element ref="dc:publisher"/><xs:element ref="dc:date"/><xs:element ref="dc:type"/>
        <xs:element ref="dc:format"/><xs:element ref="dc:identifier"/>
        <xs:element ref="dc:language"/><xs:element ref="dc:rights"/>
      </xs:choice>
    </xs:complexType>
  </xs:element>
</xs:schema>
'''


def main():
    OUT.mkdir(exist_ok=True)
    for name, content in CONTENT.items():
        extra = {"step": STEP_TYPE, "property": PROPERTY_TYPE}.get(EXTRA_TYPES.get(name, ""), "")
        text = module_schema(TITLES[name], DM_FRAME % {"content": content}, extra)
        (OUT / f"{name}.xsd").write_text(text, encoding="utf-8")
    (OUT / "pm.xsd").write_text(module_schema("publication module", PM_FRAME), encoding="utf-8")
    (OUT / "xlink.xsd").write_text(XLINK, encoding="utf-8")
    (OUT / "dc.xsd").write_text(DC, encoding="utf-8")
    (OUT / "rdf.xsd").write_text(RDF, encoding="utf-8")


if __name__ == "__main__":
    main()
