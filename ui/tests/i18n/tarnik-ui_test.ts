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
        <source>{} h</source>
        <translation>{} Std.</translation>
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
    <name>TableRow</name>
    <message>
        <source>no ping</source>
        <translation>kein Ping</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>msek</translation>
    </message>
    <message>
        <source>No schedule set</source>
        <translation>Kein Neustartplan</translation>
    </message>
    <message>
        <source>last answered {}</source>
        <translation>zuletzt geantwortet {}</translation>
    </message>
    <message>
        <source>for {}</source>
        <translation>seit {}</translation>
    </message>
    <message>
        <source>refreshing…</source>
        <translation>wird abgefragt…</translation>
    </message>
    <message>
        <source>updated {}</source>
        <translation>aktualisiert {}</translation>
    </message>
    <message>
        <source>day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>night</source>
        <translation>Nacht</translation>
    </message>
</context>
<context>
    <name>Card</name>
    <message>
        <source>no ping</source>
        <translation>ohne Ping</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>Millisek.</translation>
    </message>
    <message>
        <source>Unreadable reply: {}</source>
        <translation>Unlesbare Antwort: {}</translation>
    </message>
    <message>
        <source>refreshing…</source>
        <translation>lädt neu…</translation>
    </message>
    <message>
        <source>never answered</source>
        <translation>nie geantwortet</translation>
    </message>
    <message>
        <source>last answered {}</source>
        <translation>Antwort {}</translation>
    </message>
    <message>
        <source>updated {}</source>
        <translation>Stand {}</translation>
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
