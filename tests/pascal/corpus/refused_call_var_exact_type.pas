{ A var parameter takes a variable of exactly its type. }
procedure Clear(var x: integer);
begin
  x := 0;
end;

var
  small: 1..10;
begin
  small := 5;
  Clear(small);
end.
