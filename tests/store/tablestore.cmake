tavrel_add_test(tst_tableimage SOURCES tst_tableimage.cpp StoreFixtures.h LIBS tavrel_store)
tavrel_add_test(tst_workingdatastore SOURCES tst_workingdatastore.cpp StoreFixtures.h LIBS tavrel_store)
