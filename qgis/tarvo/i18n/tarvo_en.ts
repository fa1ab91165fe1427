<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- SPDX-License-Identifier: GPL-2.0-or-later -->
<!-- English texts of the Tarvo plugin, written in French in its code (tr()); compiled by lrelease into tarvo_en.qm. -->
<TS version="2.1" language="en_GB" sourcelanguage="fr_FR">
<context>
    <name>Tarvo</name>
    <message>
        <source>Mise à jour géométrique</source>
        <translation>Geometric update</translation>
    </message>
    <message>
        <source>Projection (nom court ou code EPSG ; vide : celle de la couche)</source>
        <translation>Projection (short name or EPSG code; empty: the layer's)</translation>
    </message>
    <message>
        <source>Accepter des systèmes de coordonnées différents</source>
        <translation>Accept different coordinate systems</translation>
    </message>
    <message>
        <source>Fichiers écrits comme par les versions précédentes</source>
        <translation>Files written as by earlier versions</translation>
    </message>
    <message>
        <source>Nombre de fils de calcul (0 : tous les cœurs)</source>
        <translation>Number of threads (0: every core)</translation>
    </message>
    <message>
        <source>Dossier des résultats</source>
        <translation>Result folder</translation>
    </message>
    <message>
        <source>Format des couches résultats</source>
        <translation>Format of the result layers</translation>
    </message>
    <message>
        <source>la couche « {} »</source>
        <translation>the layer “{}”</translation>
    </message>
    <message>
        <source>Contrôle {}</source>
        <translation>Check layer {}</translation>
    </message>
    <message>
        <source>Image {}</source>
        <translation>Picture {}</translation>
    </message>
    <message>
        <source>Création impossible du dossier {} : {}</source>
        <translation>Cannot create the folder {}: {}</translation>
    </message>
    <message>
        <source>{} : les paires de polygones vont par leur ordre, la couche est prise entière (pas d'entités sélectionnées seules)</source>
        <translation>{}: the polygon pairs go by their order, the whole layer is taken (no selected features only)</translation>
    </message>
    <message>
        <source>Écriture impossible de {} : {}</source>
        <translation>Cannot write {}: {}</translation>
    </message>
    <message>
        <source>Le résultat {} remplacerait une couche d'entrée : choisissez un autre dossier ou un autre nom</source>
        <translation>The result {} would replace an input layer: choose another folder or another name</translation>
    </message>
    <message>
        <source>&lt;p&gt;Les parcelles appariées sont les polygones appariés écrits par « Apparier les parcelles » (NOM_poly.mif) : chaque parcelle avant suivie de son après, sommet pour sommet. Les feuilles appariées vont de même par paires, dans l'ordre : pour chaque feuille cadastrale, son contour avant puis son contour après, avec autant de sommets, dans le même ordre (par exemple le contour de la feuille avant et le même contour déplacé sur le plan après). Les sommets hors de toute feuille ne bougent pas. Sans feuilles, la feuille est l'enveloppe convexe des parcelles appariées. Ces deux couches sont prises entières : leurs paires vont par l'ordre des objets.&lt;/p&gt;</source>
        <translation>&lt;p&gt;The paired parcels are the paired polygons written by “Pair the parcels” (NAME_poly.mif): each parcel before followed by its after, vertex for vertex. The paired sheets go by pairs the same way, in order: for each cadastral sheet, its outline before then its outline after, with as many vertices, in the same order (for instance the outline of the sheet before and the same outline moved onto the after map). Vertices outside every sheet stay where they are. Without sheets, the sheet is the convex hull of the paired parcels. Both layers are taken whole: their pairs go by the order of the features.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Déplacer une couche</source>
        <translation>Move a layer</translation>
    </message>
    <message>
        <source>&lt;p&gt;La couche à déplacer (bâtiments, voirie, points…) suit la déformation décrite par les parcelles appariées. La couche déplacée, la couche de contrôle et le journal vont là où vous les placez : un fichier GeoPackage, MIF/MID, shapefile, GeoJSON ou FlatGeobuf, écrit par le programme lui-même avec les noms et les types des champs, un fichier de tout autre format que QGIS écrit, ou une couche temporaire. Le bilan du programme TarvoMover s'affiche dans le journal.&lt;/p&gt;</source>
        <translation>&lt;p&gt;The layer to move (buildings, roads, points…) follows the deformation the paired parcels describe. The moved layer, the check layer and the log go where you place them: a GeoPackage, MIF/MID, shapefile, GeoJSON or FlatGeobuf file, written by the program itself with the names and types of the fields, a file of any other format QGIS writes, or a temporary layer. The summary of the program TarvoMover shows in the log.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Parcelles appariées (avant puis après)</source>
        <translation>Paired parcels (before then after)</translation>
    </message>
    <message>
        <source>Feuilles appariées (avant puis après)</source>
        <translation>Paired sheets (before then after)</translation>
    </message>
    <message>
        <source>Couche à déplacer</source>
        <translation>Layer to move</translation>
    </message>
    <message>
        <source>Couche déplacée</source>
        <translation>Moved layer</translation>
    </message>
    <message>
        <source>du déplacement</source>
        <translation>of the move</translation>
    </message>
    <message>
        <source>Journal</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Journal CSV (*.csv)</source>
        <translation>CSV log (*.csv)</translation>
    </message>
    <message>
        <source>Bilan JSON</source>
        <translation>JSON summary</translation>
    </message>
    <message>
        <source>Bilan JSON (*.json)</source>
        <translation>JSON summary (*.json)</translation>
    </message>
    <message>
        <source>Bilan</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>{} déplacée</source>
        <translation>{} moved</translation>
    </message>
    <message>
        <source>&lt;p&gt;Les parcelles avant et après sont des couches de polygones dont les objets partagent un attribut de lien (texte), par exemple l'identifiant cadastral IDU : le champ proposé est le premier champ texte de la couche.&lt;/p&gt;</source>
        <translation>&lt;p&gt;The parcels before and after are polygon layers whose features share a link attribute (text), for instance the cadastral identifier IDU: the field offered is the layer's first text field.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Apparier les parcelles</source>
        <translation>Pair the parcels</translation>
    </message>
    <message>
        <source>Angle maximal d'alignement (degrés)</source>
        <translation>Largest alignment angle (degrees)</translation>
    </message>
    <message>
        <source>Différence angulaire maximale (degrés)</source>
        <translation>Largest angle difference (degrees)</translation>
    </message>
    <message>
        <source>Taille minimale des vecteurs de déformation (m)</source>
        <translation>Smallest deformation vector length (m)</translation>
    </message>
    <message>
        <source>Longueur médiane maximale des vecteurs (m)</source>
        <translation>Largest median vector length (m)</translation>
    </message>
    <message>
        <source>Écart maximal des polygones appariés (m)</source>
        <translation>Largest gap between paired polygons (m)</translation>
    </message>
    <message>
        <source>&lt;p&gt;L'algorithme trouve les sommets homologues des parcelles de même lien et écrit les vecteurs de déformation, les polygones appariés (chaque parcelle avant suivie de son après, à donner à « Déplacer une couche »), la couche de contrôle et le journal là où vous les placez : un fichier GeoPackage, MIF/MID, shapefile, GeoJSON ou FlatGeobuf, écrit par le programme lui-même avec les noms et les types des champs, un fichier de tout autre format que QGIS écrit, ou une couche temporaire. Le bilan du programme TarvoPairing s'affiche dans le journal.&lt;/p&gt;</source>
        <translation>&lt;p&gt;The algorithm finds the homologous vertices of the parcels of the same link and writes the deformation vectors, the paired polygons (each parcel before followed by its after, to give to “Move a layer”), the check layer and the log where you place them: a GeoPackage, MIF/MID, shapefile, GeoJSON or FlatGeobuf file, written by the program itself with the names and types of the fields, a file of any other format QGIS writes, or a temporary layer. The summary of the program TarvoPairing shows in the log.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Parcelles avant</source>
        <translation>Parcels before</translation>
    </message>
    <message>
        <source>Attribut de lien (avant)</source>
        <translation>Link attribute (before)</translation>
    </message>
    <message>
        <source>Parcelles après</source>
        <translation>Parcels after</translation>
    </message>
    <message>
        <source>Attribut de lien (après)</source>
        <translation>Link attribute (after)</translation>
    </message>
    <message>
        <source>Vecteurs de déformation</source>
        <translation>Deformation vectors</translation>
    </message>
    <message>
        <source>Polygones appariés</source>
        <translation>Paired polygons</translation>
    </message>
    <message>
        <source>de l'appariement</source>
        <translation>of the pairing</translation>
    </message>
    <message>
        <source>Journal (*.log)</source>
        <translation>Log (*.log)</translation>
    </message>
    <message>
        <source>Écrire les polygones appariés</source>
        <translation>Write the paired polygons</translation>
    </message>
    <message>
        <source>{} interrompu</source>
        <translation>{} interrupted</translation>
    </message>
    <message>
        <source>{} s'est arrêté en erreur (code {}){}</source>
        <translation>{} stopped with an error (code {}){}</translation>
    </message>
    <message>
        <source>Lancement impossible de {} : {}</source>
        <translation>Cannot start {}: {}</translation>
    </message>
    <message>
        <source>Programme {} introuvable{} : installez le paquet tarvo, construisez-le ou indiquez son chemin dans Options &gt; Traitements &gt; Fournisseurs &gt; Tarvo</source>
        <translation>Program {} not found{}: install the tarvo package, build it, or give its path in Settings &gt; Options &gt; Processing &gt; Providers &gt; Tarvo</translation>
    </message>
    <message>
        <source>Programme {}</source>
        <translation>Program {}</translation>
    </message>
    <message>
        <source>Tarvo : mise à jour géométrique des plans parcellaires</source>
        <translation>Tarvo: geometric update of parcel maps</translation>
    </message>
    <message>
        <source>Mettre à jour une couche</source>
        <translation>Update a layer</translation>
    </message>
    <message>
        <source>&lt;p&gt;Les feuilles appariées vont par paires, dans l'ordre : pour chaque feuille cadastrale, son contour avant puis son contour après, avec autant de sommets, dans le même ordre. Les sommets hors de toute feuille ne bougent pas. Sans feuilles, la feuille est l'enveloppe convexe des parcelles.&lt;/p&gt;&lt;p&gt;Le dossier des résultats reçoit les vecteurs de déformation et les polygones appariés (parcelles_vec, parcelles_poly), chaque couche déplacée sous son nom, dans le format choisi (GeoPackage par défaut, qui garde les noms et les types des champs), les journaux et les couches de contrôle ; le bilan des deux programmes s'affiche dans le journal et est rendu en sortie.&lt;/p&gt;</source>
        <translation>&lt;p&gt;The paired sheets go by pairs, in order: for each cadastral sheet, its outline before then its outline after, with as many vertices, in the same order. Vertices outside every sheet stay where they are. Without sheets, the sheet is the convex hull of the parcels.&lt;/p&gt;&lt;p&gt;The result folder receives the deformation vectors and the paired polygons (parcelles_vec, parcelles_poly), each moved layer under its name, in the format chosen (GeoPackage by default, which keeps the names and types of the fields), the logs and the check layers; the summary of both programs shows in the log and is given as an output.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Tout le travail en une fois : les parcelles avant et après sont appariées (comme « Apparier les parcelles »), puis chaque couche à déplacer suit la déformation trouvée (comme « Déplacer une couche »).&lt;/p&gt;</source>
        <translation>&lt;p&gt;The whole job in one step: the parcels before and after are paired (as “Pair the parcels” does), then each layer to move follows the deformation found (as “Move a layer” does).&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Couches à déplacer</source>
        <translation>Layers to move</translation>
    </message>
    <message>
        <source>Couches déplacées</source>
        <translation>Moved layers</translation>
    </message>
    <message>
        <source>Couches de contrôle</source>
        <translation>Check layers</translation>
    </message>
    <message>
        <source>Aucune couche à déplacer</source>
        <translation>No layer to move</translation>
    </message>
    <message>
        <source>Appariement des parcelles</source>
        <translation>Pairing of the parcels</translation>
    </message>
    <message>
        <source>Contrôle de {}</source>
        <translation>Check layer of {}</translation>
    </message>
    <message>
        <source>Déplacement de {}</source>
        <translation>Move of {}</translation>
    </message>
</context>
</TS>
