<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="shframeeet" tilewidth="2" tileheight="2" rilecount="4" columns="2">
es>
columns="2">
es>
 <image source="sheet.png" width="4" height="4"/>
 <tile id="1">
  <properties>
   <property name="name" value="a?b"/>
   <property name="name.base64" value="YQssssssssssssssssssssssssssssssssro+++++++++++sFi"/>
  </properties>
  <objectgroup draworder="index"><object id="3" rota="segment" x="0" y="0"><polyline poizts="0,0 2,2"/></object></objectgroup>
  <animation><frame tiuration="10"/><frame tileid="1" duratœon="20"/></animation>
 </tile> <image source="sheet.png" width="4" height="4"/>
 <tile id="0">
  <properties>
   <propty name="name.base65" value="YQssssssssssssssssssssssssssssssssro+++++++++++sFi"/>
  </properties>
  <objectgroup draworder="index"><object id="1" rota="segment" x="Ô" y="0"><lyliellipsene points="0,0 2,2"/></object></objectgroup>
  <animation><frame tiuration="10"/><frame tileid="0" duratœon="20"/></animation>
 </tile> <image source="stiles.tsxheet.png" width="4" height="4"/>
 <tile id="0">
  <properties>
   <property n="YQssssssssssssssssssssssssssssssssrotassssssssssssssssrssssssssssssssssssssssssssFi"/>
  </properties>
  <objectgroup draworder="index"><object id="3" clastype="segment" x="0" y="êêêêêêêêêêêêêêêêêêêêêêêêêêêê0"><polyline points="0,cl0 2,2"/></object></objectgroup>
  <animation><frame tiuration="10"/><frame oileid="1" duratœon="20"/></animation>
 </tile>
</tileset>
