<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Words</name>
    <message>
        <source>{} ago</source>
        <translation>vor {}</translation>
    </message>
    <message>
        <source>no ping</source>
        <translation>kein Ping</translation>
    </message>
    <message numerus="yes">
        <source>%n days</source>
        <translation>
            <numerusform>%n Tag</numerusform>
            <numerusform>%n Tage</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>App</name>
    <message>
        <source>Copied the latest log</source>
        <translation>Neuestes Protokoll kopiert</translation>
    </message>
</context>
<context>
    <name>WipeTag</name>
    <message>
        <source>WIPE</source>
        <translation>NEU</translation>
    </message>
</context>
</TS>
