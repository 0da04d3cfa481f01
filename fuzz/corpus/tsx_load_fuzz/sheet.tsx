<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="sheet" tilewidth="2" tileheight="2" tilecount="4" columns="2">
 <properties>
  <property name="tile_count" type="int" value="3"/>
 </properties>
 <image source="sheet.png" width="4" height="4"/>
 <tile id="0">
  <properties>
   <property name="name" value="a?b"/>
   <property name="name.base64" value="YQFi"/>
  </properties>
  <objectgroup draworder="index"><object id="1" type="segment" x="0" y="0"><polyline points="0,0 2,2"/></object></objectgroup>
  <animation><frame tileid="0" duration="10"/><frame tileid="1" duration="20"/></animation>
 </tile>
</tileset>
